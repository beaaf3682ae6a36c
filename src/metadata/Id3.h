// Id3: the reader of ID3 version 2 tags, and the MP3 reader that holds one.
//
// A TID3 reads one tag that starts at its stream's position: the 10-byte header, an
// optional extended header, then the frames. Each frame whose id the frame-name table
// knows becomes one value under the table's key name ("TIT2" -> "Title"); a "TCON"
// value that refers to a genre by number becomes the genre's name. Every known frame
// is decoded as an encoding byte followed by text, whatever its layout, so binary
// frames give whatever those bytes decode to, except comments, whose language code
// and short description are passed over (the comment is the frame without a
// description, else the first one that is not a player's own note). Version 4 lists
// (texts separated by zero characters) are joined by "/".
//
// TID3 is never chosen by extension: it is the child (priority kPriorityId3) through
// which TMp3Meta and TAiffMeta read their tags. The frames are read through a window
// that ends where the tag says it ends, so the audio behind a tag is never taken for
// frames, and every frame moves the walk to its data start + its size, so the walk
// always advances.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "metadata/MetaData.h"

namespace vant {

class TID3 : public TMetaData {
 public:
  std::string_view GroupName() const override { return "ID3"; }
  uint8_t MajorVersion = 0;  // from the tag header; 1 to 4 once a header was accepted
  uint8_t Revision = 0;      // from the tag header; kept, not used

  // Reads one tag at the stream's position. No tag there: nothing is stored. A frame
  // header cut off by the end of the tag throws EMetaFormat; values stored before stay.
  void ReadFromStream(TStream& stream) override;

  // The header test: "ID3", a major version of 1 to 4, and at least 10 bytes. On
  // success `size` is the tag size (the bytes after the header) and the stream stands
  // after the extended header when there is one.
  bool ReadHeader(TStream& stream, uint32_t& size);
  // A 4-byte big-endian size: synchsafe (7 bits a byte) in version 4, plain otherwise.
  uint32_t ReadSize(TStream& stream);
  // A frame's size field: 3 bytes plain in versions 1 and 2, else ReadSize.
  uint32_t ReadFrameSize(TStream& stream);
  // Reads one frame; false at padding (a frame id starting with a zero byte).
  bool ReadFrame(TStream& stream);
  // An encoding byte and the text after it within `size` bytes; the stream is left at
  // its position + size. Encodings: 0 Windows-1252, 1 UTF-16 with or without a byte
  // order mark (little-endian without), 2 UTF-16BE, 3 UTF-8; others give empty text.
  // Terminating zero characters are kept.
  std::string ReadText(TStream& stream, uint32_t size);
  // A comment frame ("COMM", "COM") of `size` bytes: encoding byte, language code,
  // short description up to its terminator (into `description` when given), then the
  // comment, which is returned (terminating zeros kept). The stream is left at its
  // position + size.
  std::string ReadComment(TStream& stream, uint32_t size, std::string* description = nullptr);
  // `count` bytes of text in ID3 encoding `encoding` (see ReadText); empty for an
  // unknown encoding.
  static std::string DecodeFrameText(TStream& stream, uint8_t encoding, uint32_t count);
  // "(17)", "(17)Rock" and "17" (up to a terminating zero) give "Rock" when the number
  // is a known genre; any other value is returned unchanged.
  static std::string GenreText(std::string_view value);

 private:
  // Stores a comment frame's text under `name` when it is the tag's comment: the
  // frame without a description, else the first whose description is not a player's
  // private note (iTunes keeps its normalisation and CD data in comment frames).
  void AddComment(std::string_view name, std::string_view description, std::string_view text);
  bool commentFinal_ = false;  // the comment without a description was stored
};

// The key name of a frame id (exact, case-sensitive), or nullptr when unknown.
const std::string_view* Id3FrameName(std::string_view id);
// The name of genre `number`, or nullptr outside the table.
const std::string_view* Id3GenreName(int32_t number);
// Sizes of the two tables.
size_t Id3FrameNameCount();
size_t Id3GenreCount();

// The reader of ".mp3" files: its tag values are those of the ID3 tag at the start of
// the file, read by a TID3 child, completed by the ID3 version 1 block at the end of
// the file (a value of the version 2 tag wins). Its own value is the play time,
// "Duration" in whole seconds (halves to even): from the frame count of a Xing, Info
// or VBRI header, else from the tag's length frame, else from the first frame's bit
// rate and the size of the audio. Without a tag the child simply holds nothing.
class TMp3Meta : public TMetaData {
 public:
  void ReadFromStream(TStream& stream) override;
};

// Reads the 128-byte ID3 version 1 block that ends `stream` into `tag` under the keys
// its version 2 frames use ("Title", "Lead performer", "Album", "Year", "Comments",
// "Track number", "Genre"). False when the stream does not end with one.
bool ReadId3v1(TStream& stream, TMetaData& tag);

}  // namespace vant
