#pragma once
// RunProcess on Windows (the tests under Wine): CreateProcessW with the output in a file, the
// environment changed for the child only, and a hang ended by TerminateProcess.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace test_support {

inline std::wstring WideText(const std::string& text) {
  std::wstring wide;
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return wide;
  wide.resize(static_cast<size_t>(length));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// One argument quoted as the C runtime's command-line parser reads it back.
inline std::wstring QuotedArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') quoted.append(backslashes * 2 + 1, L'\\');
    else quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// This process's environment with the options' changes, as CreateProcessW takes it.
inline std::wstring ChildEnvironment(const ProcessOptions& options) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* at = block; *at != L'\0'; at += wcslen(at) + 1) entries.emplace_back(at);
    FreeEnvironmentStringsW(block);
  }
  auto remove = [&entries](const std::wstring& name) {
    std::erase_if(entries, [&name](const std::wstring& entry) {
      return entry.size() > name.size() && entry[name.size()] == L'=' &&
             CompareStringOrdinal(entry.c_str(), static_cast<int>(name.size()), name.c_str(),
                                  static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
    });
  };
  for (const std::string& name : options.unset) remove(WideText(name));
  for (const auto& [name, value] : options.set) {
    remove(WideText(name));
    entries.push_back(WideText(name) + L"=" + WideText(value));
  }
  std::wstring block;
  for (const std::wstring& entry : entries) block += entry + L'\0';
  return block + L'\0';
}

// argv[0] is the program: a path, or a name looked up on PATH.
inline ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {}) {
  ProcessResult result;
  const std::string dir = options.dir.empty() ? std::filesystem::current_path().string() : options.dir;
  const std::string outputPath = options.output.empty() ? dir + "/process_output.txt" : options.output;
  std::wstring commandLine;
  for (const std::string& arg : argv) commandLine += (commandLine.empty() ? L"" : L" ") + QuotedArgument(WideText(arg));
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Shared for deletion: a helper Wine starts for the child (its desktop) may inherit the handle
  // and keep it open after the child ended.
  const HANDLE output = CreateFileW(WideText(outputPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return result;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  std::wstring environment = ChildEnvironment(options);
  const std::wstring directory = WideText(dir);
  const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT, environment.data(), directory.c_str(),
                                      &startup, &process) != 0;
  CloseHandle(output);
  if (started) {
    const DWORD wait = options.killAfterSeconds > 0 ? static_cast<DWORD>(options.killAfterSeconds) * 1000 : INFINITE;
    if (WaitForSingleObject(process.hProcess, wait) == WAIT_OBJECT_0) {
      DWORD code = 0;
      if (GetExitCodeProcess(process.hProcess, &code)) result.exitCode = static_cast<int>(code);
    } else {
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  result.output = ReadBytes(outputPath);
  std::error_code ignored;
  if (options.output.empty()) std::filesystem::remove(outputPath, ignored);
  return result;
}

}  // namespace test_support
