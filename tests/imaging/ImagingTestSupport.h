// Helpers shared by the imaging tests: a scratch folder and a message-box recorder.
#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "imaging/JpegFile.h"
#include "platform/user/MessageBox.h"

class ScratchDir {
 public:
  ScratchDir() {
    path_ = std::filesystem::temp_directory_path() / ("imaging-test-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  static void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  static std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
  static inline int counter_ = 0;
};

// Answers every message box with OK and keeps what it would have shown; Report() shows what the
// JPEG reader tells as the program's boxes would, an error with its sign.
class MessageRecorder {
 public:
  struct Shown {
    std::string text, caption;
    UINT type;
  };
  MessageRecorder() {
    PlatformSetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT type) {
      std::lock_guard<std::mutex> lock(mutex_);
      shown_.push_back({text ? text : "", caption ? caption : "", type});
      return IDOK;
    });
  }
  ~MessageRecorder() { PlatformSetMessageBoxHandler({}); }
  std::vector<Shown> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }
  JpegReport Report() {
    return [](const JpegMessage& m) {
      MessageBoxA(nullptr, m.text, m.caption, MB_OK | (m.error ? MB_ICONERROR : 0));
    };
  }

 private:
  std::mutex mutex_;
  std::vector<Shown> shown_;
};
