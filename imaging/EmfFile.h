// Enhanced metafiles: drawing records on a reference device, with the frame they fill in 0.01 mm.
#pragma once

#include <memory>
#include <vector>

#include "imaging/Metafile.h"

class CMetafileBytes;

class CEmfFile : public CMetafile {
 public:
  // Null unless the bytes are a whole metafile: a header record, records inside the bytes, an end
  // record.
  static std::unique_ptr<CEmfFile> Read(const BYTE* bytes, std::size_t length);
  static bool Claims(const BYTE* bytes, std::size_t length);

  SIZE Himetric() const override { return m_himetric; }
  void Play(HDC dc, int width, int height) const override;

 private:
  void PlayRecord(CMetafilePlayer& player, std::uint32_t type, const CMetafileBytes& record) const;

  std::vector<BYTE> m_records;  // from the header record to the end record
  std::size_t m_objects = 0;
  RECT m_frame{};  // 0.01 mm
  SIZE m_himetric{};
  SIZE m_devicePixels{}, m_deviceMm{};
};
