#include "files/SongWriter.h"

#include <charconv>
#include <string>

namespace qz::files {

namespace {

// Items are gathered in a block and handed to the sink when it is full, so
// that a song of three million lines costs a few hundred sink calls.
class ItemWriter {
 public:
  explicit ItemWriter(const ByteSink& sink) : sink_(sink) { block_.reserve(kBlock + 64); }

  // " 4 ", " 0 ", "-1 ".
  void number(long v) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, v < 0 ? -v : v).ptr;
    block_ += v < 0 ? '-' : ' ';
    block_.append(digits, end);
    block_ += " \r\n";
    spill();
  }

  // The text as it is. A line break inside would shift every later item,
  // so it is written as a blank (the program's texts never hold one).
  void text(std::string_view t) {
    std::size_t start = block_.size();
    block_.append(t);
    for (std::size_t i = start; i < block_.size(); ++i) {
      if (block_[i] == '\r' || block_[i] == '\n') block_[i] = ' ';
    }
    block_ += "\r\n";
    spill();
  }

  // A note store entry: "", "stop", or the note-on message in upper-case
  // hexadecimal without leading zeros.
  void note(song::NoteEntry e) {
    if (e.isNote()) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      char digits[8];
      int n = 0;
      for (std::uint32_t m = e.message(); m != 0 || n == 0; m >>= 4) digits[n++] = kHex[m & 0xF];
      while (n > 0) block_ += digits[--n];
    } else if (e.isStop()) {
      block_ += "stop";
    }
    block_ += "\r\n";
    spill();
  }

  bool finish() {
    if (ok_ && !block_.empty()) ok_ = sink_(block_);
    block_.clear();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr std::size_t kBlock = std::size_t{64} << 10;
  void spill() {
    if (block_.size() < kBlock) return;
    if (ok_) ok_ = sink_(block_);
    block_.clear();
  }

  const ByteSink& sink_;
  std::string block_;
  bool ok_ = true;
};

}  // namespace

bool writeSong(const ByteSink& sink, const song::SongDocument& song, const SongSettings& settings,
               const std::function<void(int section)>& section) {
  ItemWriter out(sink);
  auto done = [&](int s) {
    if (section) section(s);
    return out.ok();
  };
  const int tracks = song.trackCount();
  const int lines = song.length();

  out.text(kCurrentVersion);
  out.number(tracks);
  out.number(song.tracks.rows());
  out.text(settings.step);
  out.text(settings.bpm);
  out.text(settings.length);
  out.text(settings.linesPerBeat);
  if (!done(1)) return false;

  out.number(static_cast<long>(settings.bookmarks.size()));
  for (const Bookmark& b : settings.bookmarks) {
    out.text(b.name);
    out.number(b.line);
  }
  for (int t = 1; t <= tracks; ++t) out.number(song.track[static_cast<std::size_t>(t)].bankLsb);
  if (!done(2)) return false;

  for (int c = 1; c <= 3 * tracks; ++c) {
    for (int r = 1; r <= kEffectRows; ++r) out.text(song.effects.textView(r, c));
  }
  for (int t = 1; t <= tracks; ++t) out.number(song.track[static_cast<std::size_t>(t)].noteColumns);
  if (!done(3)) return false;

  for (int t = 1; t <= tracks; ++t) {
    for (int k = 1; k <= song.track[static_cast<std::size_t>(t)].noteColumns; ++k) {
      for (int l = 1; l <= lines; ++l) out.note(song.notes.get(t, k, l));
    }
  }
  if (!done(4)) return false;

  for (int t = 1; t <= tracks; ++t) out.number(song.track[static_cast<std::size_t>(t)].channel);
  if (!done(5)) return false;

  for (int t = 1; t <= tracks; ++t) {
    for (int e = 1; e <= song::kLaneCount; ++e) {
      for (int l = 1; l <= lines; ++l) {
        out.number(song.lanes.value(t, e, l));
        out.number(song.lanes.key(t, e, l) ? -1 : 0);
      }
    }
    if (!out.ok()) return false;
  }
  if (!done(6)) return false;

  for (int t = 1; t <= tracks; ++t) out.number(song.track[static_cast<std::size_t>(t)].shownLane);
  for (int position : settings.xgTypes) out.number(position);
  if (!done(7)) return false;
  return out.finish();
}

}  // namespace qz::files
