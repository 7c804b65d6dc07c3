// player_files.h: where the files a player keeps live (settings are configuration,
// records and their replays are data, after the XDG base directory rules) and how
// they are written, so that no reader ever meets half a file.
#pragma once

#include <cstddef>
#include <string>

// $XDG_CONFIG_HOME/kakera, else $HOME/.config/kakera; "" when neither can be named
// (a relative XDG value is ignored, as the XDG rules ask).
std::string playerConfigFolder();
// $XDG_DATA_HOME/kakera, else $HOME/.local/share/kakera; "" likewise.
std::string playerDataFolder();

enum PlayerFileRead : int { PLAYER_FILE_READ = 0, PLAYER_FILE_MISSING = 1, PLAYER_FILE_FAILED = 2 };
// Reads a whole file of at most maxBytes; FAILED (with the reason naming the file in
// *err) for a folder, a special file, a bigger file or a read error.
PlayerFileRead readPlayerFile(const std::string& path, size_t maxBytes, std::string* text, std::string* err);

// Makes the folder (and its parents, mode 0700) if missing, writes text to a new
// temporary file in the same folder (O_CREAT|O_EXCL|O_NOFOLLOW, an unguessable name,
// mode 0644 less the umask), flushes it (fsync), renames it over path, then flushes
// the folder. On any failure the temporary file is removed, path is untouched, and
// *err names the file and the reason in words ("No space left on device", ...).
bool writePlayerFile(const std::string& path, const std::string& text, std::string* err);

// The same in a folder that must exist already (a file the player named: a folder
// removed meanwhile is not made again).
bool replaceFileWhole(const std::string& path, const std::string& text, std::string* err);

// A file written as a program goes, so that a kill or a crash loses only what was not
// yet flushed: made exclusively beside `beside` as beside + "." + an unguessable name +
// ".part" (never a file or link planted there), appended to, flushed to the disk on
// demand, and removed by discard() once the whole file is in place. The destructor
// closes it and keeps it.
class GrowingFile {
 public:
  GrowingFile() = default;
  ~GrowingFile();
  GrowingFile(const GrowingFile&) = delete;
  GrowingFile& operator=(const GrowingFile&) = delete;
  bool open(const std::string& beside, std::string* err);  // false with the reason in words
  bool append(const std::string& text);                    // false once a write failed
  bool flush();                                            // what was appended is on the disk (fsync)
  void discard();                                          // closes and removes it
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  bool failed_ = false;
  std::string path_;
};

// Moves an unreadable file aside to path + ".bad" (replacing an older .bad) so that
// nothing written later destroys it. A missing file needs nothing and succeeds.
bool keepPlayerFileAside(const std::string& path, std::string* err);

// The local date and time now as "YYYY-MM-DD HH:MM": when a record was made.
std::string playerFileDate();

// Holds an exclusive lock for a read-modify-write shared by several running games
// (an flock on path + ".lock", waiting at most a few seconds); released when the
// object ends. locked() says whether it was had.
class PlayerFileLock {
 public:
  explicit PlayerFileLock(const std::string& path);
  ~PlayerFileLock();
  PlayerFileLock(const PlayerFileLock&) = delete;
  PlayerFileLock& operator=(const PlayerFileLock&) = delete;
  bool locked() const;

 private:
  int fd_ = -1;
  bool locked_ = false;
};
