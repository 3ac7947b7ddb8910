/*
 * Each part is cut at LastSeparator(path) + 1, the first character after the last separator.
 */
#include "util/PathParts.h"

CString PathFolderPart(const char* path) {
  if (path == nullptr) return CString();
  return CString(path, LastSeparator(path) + 1);
}

CString PathExtension(const char* path) {
  if (path == nullptr) return CString();
  // A dot in a folder name is not the file's extension.
  const CString name(path + LastSeparator(path) + 1);
  const int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot);
}

CString PathFileName(const char* path, BOOL keepExtension) {
  if (path == nullptr) return CString();
  CString name(path + LastSeparator(path) + 1);
  if (!keepExtension) {
    // Find, not ReverseFind: "a.tar.gz" gives "a" here, while PathExtension gives ".gz".
    const int dot = name.Find('.');
    if (dot >= 0) name = name.Left(dot);
  }
  return name;
}
