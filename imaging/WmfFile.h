// Windows metafiles, with or without the placeable header that gives their size.
#pragma once

#include <memory>
#include <vector>

#include "imaging/Metafile.h"

class CWmfFile : public CMetafile {
 public:
  // Null unless the bytes are a whole metafile: a header, records inside the bytes, an end record.
  static std::unique_ptr<CWmfFile> Read(const BYTE* bytes, std::size_t length);
  static bool Claims(const BYTE* bytes, std::size_t length);

  SIZE Himetric() const override { return m_himetric; }
  void Play(HDC dc, int width, int height) const override;

 private:
  void PlayRecord(CMetafilePlayer& player, std::uint16_t function, const BYTE* params,
                  std::size_t length) const;

  std::vector<BYTE> m_records;  // from the first record to the end record
  std::size_t m_objects = 0;
  RECT m_frame{};  // the logical rectangle the picture shows
  SIZE m_himetric{};
};
