// One EncodeService object, driven through its IEncodeService table, writing
// one picture per request: InitWorkspace, the properties of the request,
// Encode2File, FreeWorkspace.
#pragma once

#include <tresslin/iencode_service.h>

#include <string>

#include "cli/encode_request.h"
#include "cli/output_target.h"

struct LabelResult {
  bool written = false;
  std::string message;  // the reason when not written; a warning, or empty, when written
};

class LabelWriter {
 public:
  // Takes the reference of object.
  explicit LabelWriter(IEncodeService* object);
  ~LabelWriter();
  LabelWriter(const LabelWriter&) = delete;
  LabelWriter& operator=(const LabelWriter&) = delete;

  LabelResult write(const EncodeRequest& request, const OutputTarget& target);

 private:
  // The staging folder for targets the component cannot name; made on
  // first use and removed with the writer.
  const std::string& staging_folder();

  IEncodeService* object_;
  std::string staging_folder_;
};
