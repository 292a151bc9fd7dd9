// What only the dynamically linked program holds: label sheets, which the
// component draws through libharu, and archives of labels, written through
// libarchive; neither library can be linked statically here. That program
// installs them; the statically linked one hands the runs that need them
// over to it.
#pragma once

#include "cli/component_api.h"

#include <memory>
#include <string>
#include <string_view>

// A batch's labels as entries of one archive.
class ArchiveWriter {
 public:
  virtual ~ArchiveWriter() = default;
  virtual bool add(std::string_view name, std::string_view bytes) = 0;
  virtual bool finish() = 0;
  virtual const std::string& error() const = 0;
  // Whether the archive failed as a whole (not just refused one name).
  virtual bool broken() const = 0;
};

struct PrintOutputs {
  std::unique_ptr<ArchiveWriter> (*open_archive)(const std::string& path) = nullptr;
  SheetFunctions built_in_sheets;  // the component's own
};

// Empty in the statically linked program.
PrintOutputs& print_outputs();

// Why a run cannot be made without them.
constexpr char NEEDS_DYNAMIC_PROGRAM[] =
    "PDF, label sheets and archives are written by tresslin-dynamic, which this program hands them to; it is "
    "not installed beside it";
