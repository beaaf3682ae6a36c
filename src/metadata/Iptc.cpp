#include "metadata/Iptc.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Utf8.h"

namespace vant {

namespace {

struct TDatasetName {
  uint16_t Id;  // record << 8 | dataset
  const char* Name;
};

constexpr uint16_t Id(uint8_t record, uint8_t dataset) { return static_cast<uint16_t>(record << 8 | dataset); }

// Sorted by Id (binary search).
constexpr TDatasetName kDatasetNames[] = {
    {Id(1, 1), "Envelope"},
    {Id(1, 2), "Application"},
    {Id(1, 3), "NewsPhoto"},
    {Id(1, 7), "PreObjectData"},
    {Id(1, 8), "ObjectData"},
    {Id(1, 9), "PostObjectData"},
    {Id(1, 240), "FotoStation"},
    {Id(2, 0), "ApplicationRecordVersion"},
    {Id(2, 3), "ObjectTypeReference"},
    {Id(2, 4), "ObjectAttributeReference"},
    {Id(2, 5), "ObjectName"},
    {Id(2, 7), "EditStatus"},
    {Id(2, 8), "EditorialUpdate"},
    {Id(2, 10), "Urgency"},
    {Id(2, 12), "SubjectReference"},
    {Id(2, 15), "Category"},
    {Id(2, 20), "SupplementalCategories"},
    {Id(2, 22), "FixtureIdentifier"},
    {Id(2, 25), "Keywords"},
    {Id(2, 26), "ContentLocationCode"},
    {Id(2, 27), "ContentLocationName"},
    {Id(2, 30), "ReleaseDate"},
    {Id(2, 35), "ReleaseTime"},
    {Id(2, 37), "ExpirationDate"},
    {Id(2, 38), "ExpirationTime"},
    {Id(2, 40), "SpecialInstructions"},
    {Id(2, 42), "ActionAdvised"},
    {Id(2, 45), "ReferenceService"},
    {Id(2, 47), "ReferenceDate"},
    {Id(2, 50), "ReferenceNumber"},
    {Id(2, 55), "DateCreated"},
    {Id(2, 60), "TimeCreated"},
    {Id(2, 62), "DigitalCreationDate"},
    {Id(2, 63), "DigitalCreationTime"},
    {Id(2, 65), "OriginatingProgram"},
    {Id(2, 70), "ProgramVersion"},
    {Id(2, 75), "ObjectCycle"},
    {Id(2, 80), "By-line"},
    {Id(2, 85), "By-lineTitle"},
    {Id(2, 90), "City"},
    {Id(2, 92), "Sub-location"},
    {Id(2, 95), "Province-State"},
    {Id(2, 100), "Country-PrimaryLocationCode"},
    {Id(2, 101), "Country-PrimaryLocationName"},
    {Id(2, 103), "OriginalTransmissionReference"},
    {Id(2, 105), "Headline"},
    {Id(2, 110), "Credit"},
    {Id(2, 115), "Source"},
    {Id(2, 116), "CopyrightNotice"},
    {Id(2, 118), "Contact"},
    {Id(2, 120), "Caption-Abstract"},
    {Id(2, 121), "LocalCaption"},
    {Id(2, 122), "Writer-Editor"},
    {Id(2, 130), "ImageType"},
    {Id(2, 131), "ImageOrientation"},
    {Id(2, 135), "LanguageIdentifier"},
    {Id(2, 150), "AudioType"},
    {Id(2, 151), "AudioSamplingRate"},
    {Id(2, 152), "AudioSamplingResolution"},
    {Id(2, 153), "AudioDuration"},
    {Id(2, 154), "AudioOutcue"},
    {Id(2, 184), "JobID"},
    {Id(2, 185), "MasterDocumentID"},
    {Id(2, 186), "ShortDocumentID"},
    {Id(2, 187), "UniqueDocumentID"},
    {Id(2, 188), "OwnerID"},
    {Id(2, 221), "Prefs"},
    {Id(2, 225), "ClassifyState"},
    {Id(2, 228), "SimilarityIndex"},
    {Id(2, 230), "DocumentNotes"},
    {Id(2, 231), "DocumentHistory"},
    {Id(2, 232), "ExifCameraInfo"},
    {Id(3, 0), "NewsPhotoVersion"},
    {Id(3, 10), "PictureNumber"},
    {Id(3, 20), "ImageWidth"},
    {Id(3, 30), "ImageHeight"},
    {Id(3, 40), "PixelWidth"},
    {Id(3, 50), "PixelHeight"},
    {Id(3, 55), "SupplementalType"},
    {Id(3, 60), "ColorRepresentation"},
    {Id(3, 64), "InterchangeColorSpace"},
    {Id(3, 65), "ColorSequence"},
    {Id(3, 84), "NumIndexEntries"},
    {Id(3, 86), "BitsPerSample"},
    {Id(3, 90), "SampleStructure"},
    {Id(3, 100), "ScanningDirection"},
    {Id(3, 102), "ImageRotation"},
    {Id(3, 120), "QuantizationMethod"},
    {Id(3, 130), "ExcursionTolerance"},
    {Id(3, 135), "BitsPerComponent"},
    {Id(3, 140), "MaximumDensityRange"},
    {Id(3, 145), "GammaCompensatedValue"},
};

// IIM name of a record and dataset number, nullptr for the ones not stored.
const char* IptcDatasetName(uint8_t record, uint8_t dataset) {
  const uint16_t id = Id(record, dataset);
  auto it = std::lower_bound(std::begin(kDatasetNames), std::end(kDatasetNames), id,
                             [](const TDatasetName& d, uint16_t v) { return d.Id < v; });
  return it != std::end(kDatasetNames) && it->Id == id ? it->Name : nullptr;
}

enum class TDatasetKind { Text, Number16, Number8 };

TDatasetKind KindOf(uint8_t record, uint8_t dataset) {
  if (dataset == 0) return TDatasetKind::Number16;
  if (record != 3) return TDatasetKind::Text;
  switch (dataset) {
    case 20: case 30: case 40: case 50: case 60: case 84: case 86: case 140: case 145:
      return TDatasetKind::Number16;
    case 55: case 64: case 65: case 90: case 100: case 102: case 120: case 130: case 135:
      return TDatasetKind::Number8;
    default:
      return TDatasetKind::Text;
  }
}

// Text datasets are meant to be 7-bit ASCII; what files really hold above 127 is
// UTF-8 (modern editors) or Windows-1252 (older ones). Valid UTF-8 is kept as it is.
std::string DecodeDatasetText(std::string_view bytes) {
  if (utf8::IsValid(bytes)) return std::string(bytes);
  return AnsiToUtf8(bytes);
}

// Record 2 texts whose stored form is reformatted for display.
void Reformat(uint8_t dataset, std::string& text) {
  switch (dataset) {
    case 30: case 37: case 55: case 62:  // CCYYMMDD -> CCYY-MM-DD
      if (text.size() == 8) {
        text.insert(6, 1, '-');
        text.insert(4, 1, '-');
      }
      break;
    case 35: case 38: case 60: case 63:  // HHMMSS+HHMM -> HH:MM:SS+HH:MM
      if (text.size() == 11) {
        text.insert(9, 1, ':');
        text.insert(4, 1, ':');
        text.insert(2, 1, ':');
      }
      break;
    case 75:
      if (text == "a") text = "morning";
      else if (text == "p") text = "evening";
      else if (text == "b") text = "both";
      break;
    case 131:
      if (text == "P") text = "Portrait";
      else if (text == "L") text = "Landscape";
      else if (text == "S") text = "Square";
      break;
    default:
      break;
  }
}

// Text datasets longer than this are not stored.
constexpr uint16_t kMaxTextDataset = 255;

// Values of one block, in the order first met; repeated datasets are joined here so
// each name reaches the reader's values once per block.
class TBlockValues {
 public:
  void Add(const char* name, std::string value) {
    auto [it, added] = index_.emplace(name, values_.size());
    if (added) {
      values_.emplace_back(name, std::move(value));
    } else {
      std::string& stored = values_[it->second].second;
      stored += ", ";
      stored += value;
    }
  }

  // Stores the block's values; a name the reader already holds gets the new values
  // appended to its old text, in place: a file of many small blocks repeating one name
  // must not copy the whole text once per block.
  void StoreInto(TMetaData& reader) {
    for (auto& [name, value] : values_) {
      const std::string* old = reader.Values.Find(name);
      if (old && !old->empty()) {
        reader.Values.AppendValue(name, ", ", value);
      } else {
        reader.AddValue(name, value);
      }
    }
    values_.clear();
    index_.clear();
  }

 private:
  std::vector<std::pair<const char*, std::string>> values_;
  std::unordered_map<const char*, size_t> index_;
};

}  // namespace

void TIptc::ReadFromStream(TStream& stream) {
  if (stream.ReadU8() == 0x1C) {
    stream.Skip(-1);
  } else {
    stream.Skip(11);  // the rest of a Photoshop image-resource header with an empty name
  }

  TBlockValues block;
  try {
    while (stream.Remaining() >= 6) {
      unsigned char header[5];
      stream.ReadExact(header, sizeof header);
      if (header[0] != 0x1C) break;
      const uint8_t record = header[1], dataset = header[2];
      const uint16_t length = static_cast<uint16_t>(header[3] << 8 | header[4]);
      // The extended-length form (top bit set) announces a length in further bytes.
      if (length & 0x8000) throw EMetaFormat("Extended IPTC dataset length not supported");
      const uint64_t start = stream.Position();

      if (const char* name = IptcDatasetName(record, dataset)) {
        std::string value;
        switch (KindOf(record, dataset)) {
          case TDatasetKind::Number16:
            if (length >= 2) value = std::to_string(stream.ReadU16BE());
            break;
          case TDatasetKind::Number8:
            if (length >= 1) value = std::to_string(stream.ReadU8());
            break;
          case TDatasetKind::Text:
            if (length <= kMaxTextDataset) {
              value = DecodeDatasetText(stream.ReadUpTo(length));
              if (record == 2) Reformat(dataset, value);
            }
            break;
        }
        if (!value.empty()) block.Add(name, std::move(value));
      }
      // Every dataset consumes exactly its announced length.
      stream.Seek(start + length);
    }
  } catch (...) {
    block.StoreInto(*this);
    throw;
  }
  block.StoreInto(*this);
}

namespace {

// Signatures of image resources: Photoshop's own and those other editors write.
bool IsResourceSignature(std::string_view sig) {
  return sig == "8BIM" || sig == "MeSa" || sig == "PHUT" || sig == "AgHg" || sig == "DCSR";
}

}  // namespace

void ReadPhotoshopIptc(TMetaData& parent, TStream& resources) {
  char sig[4];
  if (resources.Read(sig, 4) != 4 || !IsResourceSignature(std::string_view(sig, 4))) {
    resources.Seek(0);
    parent.Children.GetOrAddChild<TIptc>(kPriorityIptc).ReadFromStream(resources);
    return;
  }
  resources.Seek(0);
  // Each resource: signature, 16-bit id, a Pascal name padded to an even length,
  // 32-bit size, the data padded to an even length (all big-endian).
  while (resources.Remaining() >= 12) {
    resources.ReadExact(sig, 4);
    if (!IsResourceSignature(std::string_view(sig, 4))) break;
    const uint16_t id = resources.ReadU16BE();
    const uint8_t nameLength = resources.ReadU8();
    resources.Skip(nameLength + (nameLength % 2 == 0 ? 1 : 0));
    const uint32_t size = resources.ReadU32BE();
    if (size > resources.Remaining()) break;
    TStream data = resources.Take(size);
    if (id == kIptcResource && size > 0) parent.Children.GetOrAddChild<TIptc>(kPriorityIptc).ReadFromStream(data);
    if (size % 2 != 0 && !resources.IsEnd()) resources.Skip(1);
  }
}

}  // namespace vant
