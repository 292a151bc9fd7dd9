// The dynamically linked program holds the label sheets and the archives.
#include "cli/print/label_archive.h"
#include "cli/print_outputs.h"

namespace {

// Adapts LabelArchive to the ArchiveWriter interface by forwarding each call unchanged, so callers
// of print_outputs() reach archives without naming LabelArchive.
class InstalledArchive final : public ArchiveWriter {
 public:
  explicit InstalledArchive(const std::string& path) : archive_(path) {}
  bool add(std::string_view name, std::string_view bytes) override { return archive_.add(name, bytes); }
  bool finish() override { return archive_.finish(); }
  const std::string& error() const override { return archive_.error(); }
  bool broken() const override { return archive_.broken(); }

 private:
  LabelArchive archive_;
};

// Runs when this file's globals are initialised, filling the shared PrintOutputs with the archive
// opener and the component's sheet functions; the bool only carries that side effect.
const bool installed = [] {
  PrintOutputs& outputs = print_outputs();
  outputs.open_archive = [](const std::string& path) -> std::unique_ptr<ArchiveWriter> {
    return std::make_unique<InstalledArchive>(path);
  };
  outputs.built_in_sheets = {tresslin_sheet_begin, tresslin_sheet_add, tresslin_sheet_finish, tresslin_sheet_free};
  return true;
}();

}  // namespace
