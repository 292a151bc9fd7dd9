/*
 * Makes a barcode picture in memory through the component's C interface and writes it to a file or
 * to standard output. make_label passes the request's options with their texts and copies the
 * bytes before freeing the component's buffer. It also rewords the component's message into the
 * options as the user typed them. deliver_label then turns a refusal into a reason, or writes the
 * bytes: to standard output in full, or to a file by replacement.
 */
#include "cli/label_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "image/replace_file.h"

namespace {

constexpr std::size_t MESSAGE_SIZE = 2048;

// The C interface numbers its formats as the component does.
tresslin_format format_of(LabelFormat format) { return static_cast<tresslin_format>(format); }

// Calls write until every byte is out, retrying when a signal interrupts it; an error, or a write
// of zero bytes, gives false.
bool write_all(int descriptor, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

LabelPicture make_label(const ComponentApi& api, const EncodeRequest& request, LabelFormat format) {
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  char message[MESSAGE_SIZE];
  LabelPicture picture;
  const tresslin_options options = request.with_texts();
  picture.result = api.encode(&options, format_of(format), &bytes, &size, message, sizeof message);
  // The refused setting is asked for only when encode fails; after success it stays empty.
  picture.refused_setting = picture.result == TRESSLIN_OK ? "" : api.last_setting();
  picture.message = in_users_words(request, message, picture.refused_setting);
  if (bytes != nullptr) picture.bytes.assign(reinterpret_cast<const char*>(bytes), size);
  api.free(bytes);
  return picture;
}

LabelResult deliver_label(const LabelPicture& picture, const OutputTarget& target) {
  if (picture.result != TRESSLIN_OK) {
    constexpr std::string_view ERROR = "error: ";
    // The "error: " prefix is cut off so that the caller can put its own wording in front. An
    // argument error counts as a usage problem (exit status 2).
    std::string reason = picture.message.starts_with(ERROR) ? picture.message.substr(ERROR.size()) : picture.message;
    return {false, picture.result == TRESSLIN_ERROR_ARGUMENT, reason};
  }
  bool written = target.path == "-" ? write_all(STDOUT_FILENO, picture.bytes)
                                    : replace_file(target.path.c_str(), picture.bytes.data(), picture.bytes.size()) ==
                                          ReplaceResult::REPLACED;
  if (written) return {true, false, picture.message};
  std::string shown = target.path == "-" ? "standard output" : target.path;
  std::string reason = unwritable_reason(target);
  // errno, left by the failed write, is the fallback reason when the target itself shows none.
  return {false, false, "cannot write " + shown + ": " + (reason.empty() ? std::strerror(errno) : reason)};
}
