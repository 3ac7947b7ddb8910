#include "platform/base/ProfileText.h"

#include <utility>

ProfileText::ProfileText(std::string text) {
  if (text.empty()) return;
  if (text.back() != '\n') text.push_back('\n');
  store_.push_back(std::make_unique<const std::string>(std::move(text)));
  pieces_.emplace_back(*store_.back());
}

std::size_t ProfileText::Size() const {
  std::size_t size = 0;
  for (std::string_view piece : pieces_) size += piece.size();
  return size;
}

std::optional<ProfileText::Line> ProfileText::LineBefore(std::size_t at) const {
  std::size_t start = 0;
  for (std::string_view piece : pieces_) {
    if (at == 0 || at - 1 >= start + piece.size()) {
      start += piece.size();
      continue;
    }
    // Pieces hold whole lines: the line begins after the piece's '\n' before its own, or with the piece.
    const std::size_t end = at - 1 - start;
    const std::size_t before = end > 0 ? piece.rfind('\n', end - 1) : std::string_view::npos;
    std::optional<Line> line;
    ForEachLine(start + (before == std::string_view::npos ? 0 : before + 1), [&line](const Line& l) {
      line = l;
      return false;
    });
    return line;
  }
  return std::nullopt;
}

std::size_t ProfileText::Split(std::size_t at) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const std::string_view piece = pieces_[i];
    if (at == start) return i;
    if (at < start + piece.size()) {
      pieces_[i] = piece.substr(0, at - start);
      pieces_.insert(pieces_.begin() + static_cast<long>(i) + 1, piece.substr(at - start));
      return i + 1;
    }
    start += piece.size();
  }
  return pieces_.size();
}

void ProfileText::Erase(std::size_t begin, std::size_t end) {
  if (end <= begin) return;
  // Split at `end` after `begin`: that split leaves the pieces before it where they are.
  const std::size_t first = Split(begin);
  const std::size_t last = Split(end);
  pieces_.erase(pieces_.begin() + static_cast<long>(first), pieces_.begin() + static_cast<long>(last));
}

void ProfileText::Insert(std::size_t at, std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  store_.push_back(std::make_unique<const std::string>(std::move(text)));
  const std::size_t i = Split(at);
  pieces_.insert(pieces_.begin() + static_cast<long>(i), std::string_view(*store_.back()));
}

std::string ProfileText::Joined(const char* lineEnd) const {
  const std::size_t endBytes = std::strlen(lineEnd);
  // Room for exactly what is written: a file of short lines is held no more than once more.
  std::size_t bytes = 0;
  ForEachLine(0, [&](const Line& line) {
    bytes += line.text.size() + endBytes;
    return true;
  });
  std::string out;
  out.reserve(bytes);
  ForEachLine(0, [&](const Line& line) {
    out.append(line.text);
    out.append(lineEnd, endBytes);
    return true;
  });
  return out;
}
