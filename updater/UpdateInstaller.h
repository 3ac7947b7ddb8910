// Installs a downloaded update archive over the program folder. Entries are
// unpacked into a staging folder first and moved into place only when the
// whole archive unpacked cleanly, so a failure leaves the installed program
// as it was and keeps the archive for another try.
#pragma once

#include <string>
#include <vector>

class UpdateInstaller {
 public:
  // programFolder: on-disk path of the folder to update.
  explicit UpdateInstaller(std::string programFolder);

  // Unpacks the archive (a file name in the program folder) over the folder.
  // Returns false and leaves every installed file untouched on failure.
  bool Install(const std::string& archiveName);
  const std::string& Error() const { return error_; }

  // Waits, at most timeoutMs, until no process runs the given program of the folder.
  bool WaitForExit(const std::string& programName, int timeoutMs) const;

 private:
  struct StagedFile {
    std::string relative;
    unsigned unixMode;
  };

  bool Unpack(const std::string& archivePath);
  bool TargetIsPlain(const std::string& relative, bool isFile) const;
  bool CheckTargets();
  bool MoveIntoPlace();
  bool Fail(std::string message);

  std::string folder_;
  std::string staging_;
  std::string archive_;
  std::vector<StagedFile> files_;
  std::vector<std::string> folders_;
  std::string error_;
};
