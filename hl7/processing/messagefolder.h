#pragma once
// The folder of received batches kept for later (a mixed batch with
// results): each saved under the next number free in the folder and its
// "ARCHIVE" folder ("0000000042.ark", made exclusively, so two processes
// never take one name), with its acknowledgement (".ack") and user
// (".Username") side files, and moved into the archive once answered,
// never over a file there.
//
//   TMessageFolder folder(server->GetMessageDir());
//   const std::string saved = folder.CreateNext();
//   SaveStringToFile(saved, text);
//   folder.WriteSideFile(saved, ".ack", reply);
//   folder.Archive(saved);
//
// The number last taken in a folder is remembered for the process: only a
// process's first save passes over the numbers the archive already holds.
#include <cstdint>
#include <string>

class TMessageFolder {
 public:
  // "\" stands for "/"; the folder and its archive are made with their
  // parents when missing, readable by their owner only. EInOutError when
  // one cannot be made.
  explicit TMessageFolder(const std::string& folder);

  const std::string& Folder() const { return folder_; }
  const std::string& ArchiveFolder() const { return archive_; }
  // An empty ".ark" file under the next number that neither folder holds
  // in any of the three names, made exclusively; its path. The search
  // starts at first or past the number this process took last, whichever
  // is higher. EInOutError when the file cannot be made.
  std::string CreateNext(int64_t first);
  // text as the side file ext (".ack", ".Username") of saved.
  void WriteSideFile(const std::string& saved, const char* ext, const std::string& text) const;
  // saved and its side files into the archive; one whose name is taken
  // there stays, and is logged.
  void Archive(const std::string& saved) const;

 private:
  std::string folder_, archive_;
};
