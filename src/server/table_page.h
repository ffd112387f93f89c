#pragma once
// The table as a plain HTML page in German, readable on a phone: each row links its recording,
// which anyone can watch with `varnex --replay`.
#include <string>
#include <string_view>

#include "server/storage.h"

std::string HtmlEscape(std::string_view text);
// "1:02:03" or "2:03" (minutes and seconds).
std::string PlayTimeText(int64_t ms);
// limit and offset of the page shown, for the links to the pages before and after it.
std::string TablePageHtml(const TablePage& page, int64_t limit, int64_t offset);
