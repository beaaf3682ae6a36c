/*
 * Lets libzip read an archive straight from a TStream and hands out whole entries in memory.
 * libzip pulls its bytes through a C callback that works on the package's state, so that state
 * must live as long as the archive is open. Exceptions cannot pass through the library: the
 * callback stores the first one, and the methods rethrow it after libzip returns. ForEachXmlPart
 * builds on this to parse chosen entries one at a time.
 */
#include "metadata/ZipPackage.h"

#include <zip.h>

#include <algorithm>

#include "metadata/XmlText.h"

namespace vant {

struct TZipPackage::TState {
  explicit TState(const TStream& s) : Stream(s) {}
  TStream Stream;
  zip_error_t Error{};
  // An exception the stream threw inside the callback: it must not cross libzip's C
  // code, so it is kept here and rethrown once libzip has returned.
  std::exception_ptr Failure;
};

namespace {

zip_int64_t Fail(TZipPackage::TState& st, int code) {
  zip_error_set(&st.Error, code, 0);
  return -1;
}

zip_int64_t SourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto& st = *static_cast<TZipPackage::TState*>(userdata);
  try {
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        st.Stream.Seek(0);
        return 0;
      case ZIP_SOURCE_READ:
        // At most 1 GiB is read per call, which keeps the length within size_t on 32-bit builds
        // too.
        return static_cast<zip_int64_t>(st.Stream.Read(data, static_cast<size_t>(std::min<zip_uint64_t>(len, 1u << 30))));
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_STAT: {
        if (len < sizeof(zip_stat_t)) return Fail(st, ZIP_ER_INVAL);
        auto* zs = static_cast<zip_stat_t*>(data);
        zip_stat_init(zs);
        zs->size = st.Stream.Size();
        zs->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&st.Error, data, len);
      case ZIP_SOURCE_SEEK: {
        // Turns an offset from the start, the current position or the end into an absolute
        // position, and records an error for one outside the stream.
        const zip_int64_t pos =
            zip_source_seek_compute_offset(st.Stream.Position(), st.Stream.Size(), data, len, &st.Error);
        if (pos < 0) return -1;
        st.Stream.Seek(static_cast<uint64_t>(pos));
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(st.Stream.Position());
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
      default:
        return Fail(st, ZIP_ER_OPNOTSUPP);
    }
  } catch (...) {
    // The first failure is the cause; later ones may only follow from it, so they do not replace
    // it.
    if (!st.Failure) st.Failure = std::current_exception();
    return Fail(st, ZIP_ER_READ);
  }
}

}  // namespace

TZipPackage::TZipPackage(const TStream& stream) : state_(std::make_unique<TState>(stream)) {
  zip_error_init(&state_->Error);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(&SourceCallback, state_.get(), &error);
  if (source) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // An opened archive owns its source and frees it itself; after a failed open the source is
    // still ours to free.
    if (!archive_) zip_source_free(source);
  }
  // The text belongs to the error object, so it is copied before that is finished.
  const std::string reason = zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!archive_) {
    // A failed read of the stream comes first: it says nothing about whether the data is a zip
    // archive.
    RethrowStreamError();
    throw EMetaFormat("Not a zip archive: " + reason);
  }
}

TZipPackage::~TZipPackage() {
  // Discarding closes and frees the source through the callback, which needs state_; members are
  // destroyed only after this body.
  if (archive_) zip_discard(archive_);
  zip_error_fini(&state_->Error);
}

void TZipPackage::RethrowStreamError() {
  // The exchange empties the slot, so one failure is thrown once and not again by a later call.
  if (state_->Failure) std::rethrow_exception(std::exchange(state_->Failure, nullptr));
}

// Returns matches in archive order, not in the order of `names`, and an entry name stored twice
// appears twice. Names are compared as raw bytes, so case matters.
std::vector<std::pair<uint64_t, std::string>> TZipPackage::FindEntries(std::initializer_list<std::string_view> names) {
  std::vector<std::pair<uint64_t, std::string>> found;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) continue;
    if (std::find(names.begin(), names.end(), std::string_view(name)) != names.end())
      found.emplace_back(static_cast<uint64_t>(i), name);
  }
  RethrowStreamError();
  return found;
}

std::optional<std::string> TZipPackage::ReadEntry(uint64_t index) {
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(archive_, index, 0, &info) != 0) return std::nullopt;
  // Refuses an entry by its announced size before anything is unpacked.
  if ((info.valid & ZIP_STAT_SIZE) && info.size > kMaxZipPartBytes) return std::nullopt;
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (!file) {
    RethrowStreamError();
    return std::nullopt;
  }
  std::string bytes;
  bool ok = true;
  char chunk[64 * 1024];
  for (;;) {
    const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
    // Both an error and the end of data leave the loop, but after an error the bytes gathered so
    // far are discarded.
    if (n < 0) ok = false;
    if (n <= 0) break;
    // The reported size may lie: the cap holds for what arrives.
    if (bytes.size() + static_cast<uint64_t>(n) > kMaxZipPartBytes) {
      ok = false;
      break;
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
  // Closed before the rethrow, which would otherwise leave the entry open.
  zip_fclose(file);
  RethrowStreamError();
  if (!ok) return std::nullopt;
  return bytes;
}

// Names absent from the archive simply bring no call. The document passed to `read` lives only for
// that call, so nodes must not be kept.
void ForEachXmlPart(const TStream& stream, std::initializer_list<std::string_view> names,
                    const std::function<void(std::string_view name, const pugi::xml_document& doc)>& read) {
  TZipPackage package(stream);
  for (const auto& [index, name] : package.FindEntries(names)) {
    const std::optional<std::string> bytes = package.ReadEntry(index);
    if (!bytes) continue;
    pugi::xml_document doc;
    // Only the parsing is guarded: an exception from `read` or from the stream goes on to the
    // caller.
    try {
      ParseXmlText(doc, *bytes, name);
    } catch (const EMetaFormat&) {
      continue;  // a broken part costs only its own values
    }
    read(name, doc);
  }
}

}  // namespace vant
