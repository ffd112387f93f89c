/*
 * Builds the world table's HTML page from one TablePage: the fixed head, then a note that there is
 * no entry yet or one row per entry, then links to the neighbouring pages and a footer with the
 * total. Names and ids from storage go through HtmlEscape before they enter the markup.
 */
#include "server/table_page.h"

#include <cstdio>

#include "server/server_time.h"

namespace {

// Every page opens with this same head; the date column is hidden on screens narrower than 30em.
constexpr const char* kHead = R"html(<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Varnex – Weltbestenliste</title>
<style>
body { font-family: sans-serif; margin: 0 auto; max-width: 46em; padding: 0.5em; background: #0b0d1a; color: #e8e8f0; }
h1 { font-size: 1.4em; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.35em 0.4em; text-align: left; border-bottom: 1px solid #2a2d45; }
td.zahl, th.zahl { text-align: right; }
a { color: #8fc7ff; }
.leer, nav, footer { margin: 1em 0; }
@media (max-width: 30em) { .datum { display: none; } }
</style>
</head>
<body>
<h1>Varnex – Weltbestenliste</h1>
)html";

// The first ten characters of IsoTime's text for the moment ms.
std::string DateText(int64_t ms) { return IsoTime(ms).substr(0, 10); }

}  // namespace

// Replaces the five characters that have a meaning in HTML text and quoted attributes; every other
// byte, multi-byte UTF-8 included, is copied as it is.
std::string HtmlEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string PlayTimeText(int64_t ms) {
  const int64_t seconds = ms / 1000;
  char text[32];
  // 3723000 ms is 3723 s, an hour or more, so it reads "1:02:03"; 123000 ms reads "2:03".
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

std::string TablePageHtml(const TablePage& page, int64_t limit, int64_t offset) {
  std::string html = kHead;
  if (page.rows.empty()) {
    html += "<p class=\"leer\">Noch kein Eintrag.</p>\n";
  } else {
    html += "<table>\n<tr><th class=\"zahl\">Platz</th><th>Name</th><th class=\"zahl\">Punkte</th>"
            "<th class=\"zahl\">Spielzeit</th><th class=\"datum\">Datum</th><th>Aufnahme</th></tr>\n";
    for (const TableRow& row : page.rows) {
      html += "<tr><td class=\"zahl\">" + std::to_string(row.rank) + "</td><td>" + HtmlEscape(row.name) +
              "</td><td class=\"zahl\">" + std::to_string(row.score) + "</td><td class=\"zahl\">" +
              PlayTimeText(row.playTimeMs) + "</td><td class=\"datum\">" + DateText(row.finishedAtMs) +
              "</td><td><a href=\"/api/v1/recordings/" + HtmlEscape(row.id) + "/file\" download=\"" +
              HtmlEscape(row.id) + ".vxr\">ansehen</a></td></tr>\n";
    }
    html += "</table>\n";
  }
  html += "<nav>";
  if (offset > 0) {
    // Goes back one limit but never below the first row: offset 30 with limit 25 links offset 5,
    // and offset 10 links offset 0.
    const int64_t before = offset > limit ? offset - limit : 0;
    html += "<a href=\"/?offset=" + std::to_string(before) + "&amp;limit=" + std::to_string(limit) + "\">zurück</a> ";
  }
  // A next link appears only while rows remain past this page: offset 0, limit 25 and total 25
  // show none.
  if (offset + limit < page.total) {
    html += "<a href=\"/?offset=" + std::to_string(offset + limit) + "&amp;limit=" + std::to_string(limit) +
            "\">weiter</a>";
  }
  html += "</nav>\n<footer>" + std::to_string(page.total) +
          (page.total == 1 ? " Eintrag" : " Einträge") +
          ". Jede Aufnahme lässt sich mit <code>varnex --replay DATEI</code> ansehen.</footer>\n</body>\n</html>\n";
  return html;
}
