// The batch road of tresslin encode. Every line is read into the options of
// the command line (a column overrides the option it is named after) and
// goes through the same checks and the same writer as a single picture.
// The lines are read and their outputs planned in order; the pictures are
// then made by --jobs threads at once, each on its own record, and written
// to a file each, or in the order of the lines into one archive, one ZPL
// file or one PDF of label sheets; the warnings and failures are reported
// in the order of the lines.
#include "cli/batch_run.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/component_api.h"
#include "cli/csv_table.h"
#include "cli/encode_options.h"
#include "cli/encode_request.h"
#include "cli/label_writer.h"
#include "cli/option_values.h"
#include "cli/output_target.h"
#include "cli/print_outputs.h"
#include "cli/progress_meter.h"
#include "cli/stream_output.h"
#include "cli/whole_file.h"

namespace {

constexpr std::size_t MAX_DATA_IN_NAME = 64;
// Options that shape the run, not one label, and are no columns.
constexpr const char* RUN_OPTIONS[] = {"batch", "output-template", "module", "jobs", "archive", "sheet", "start"};

struct Column {
  std::string name;          // "output", or the long name of an encode option
  const OptionSpec* option;  // null for "output"
};

struct Note {
  std::size_t line;
  std::string text;
};

const OptionSpec* column_option(const std::string& name) {
  for (const char* run_option : RUN_OPTIONS)
    if (name == run_option) return nullptr;
  for (const OptionSpec& option : ENCODE_OPTIONS)
    if (name == option.long_name) return &option;
  return nullptr;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// The columns of a header line, when every field names one.
bool header_columns(const CsvRecord& record, std::vector<Column>& columns) {
  std::vector<Column> named;
  for (const std::string& field : record.fields) {
    std::string name = trimmed(field);
    if (name.starts_with("--")) name.erase(0, 2);
    const OptionSpec* option = column_option(name);
    if (option == nullptr && name != "output") return false;
    named.push_back({name, option});
  }
  columns = named;
  return true;
}

// "12/a.b c" as "12_a_b_c": letters, digits, '-' and '_' kept, so that the
// data names no folder and adds no extension.
std::string safe_for_file_name(const std::string& data) {
  std::string name;
  for (char c : data.substr(0, MAX_DATA_IN_NAME)) {
    bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    name += kept ? c : '_';
  }
  return name.empty() ? "_" : name;
}

std::string expand_template(const std::string& pattern, std::size_t number, const std::string& data) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 3, "{n}") == 0) {
      out += std::to_string(number);
      i += 2;
    } else if (pattern.compare(i, 6, "{data}") == 0) {
      out += safe_for_file_name(data);
      i += 5;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

bool truthy(const std::string& value) { return value == "1" || value == "yes" || value == "true"; }

// The options of one line: the command line's, with the line's columns over
// them. The output name, if the line has one, goes to output.
std::string line_options(const CsvRecord& record, const std::vector<Column>& columns, ParsedOptions& options,
                         std::string& output) {
  if (record.unterminated_quote) return "a quoted field is not closed";
  if (record.fields.size() > columns.size())
    return std::to_string(record.fields.size()) + " fields, " + std::to_string(columns.size()) +
           " columns; a line holds data or data,output, or a header line names the columns";
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    const Column& column = columns[i];
    const std::string& value = record.fields[i];
    if (column.option == nullptr) {
      output = value;
    } else if (column.option->value_name == nullptr) {
      if (truthy(value))
        options.set(column.name, {column.name, ""});
      else
        options.erase(column.name);
    } else if (!value.empty() || column.name == "data") {
      options.set(column.name, {column.name, value});
    }
  }
  return {};
}

// One line of the batch: its request and target once planned, or why it
// cannot be written; then what writing it gave.
struct BatchLabel {
  std::size_t line = 0;
  EncodeRequest request;
  OutputTarget target;
  std::string problem;  // planning failed
  LabelResult result;
};

// Where a batch's labels go: a file each (the default), or all of them into
// one archive, one ZPL file or one PDF of label sheets.
enum class Destination { FILES, ARCHIVE, ZPL_FILE, SHEETS };

struct BatchOutput {
  Destination destination = Destination::FILES;
  OutputTarget target;  // the ZPL file or the PDF
  std::string archive;  // --archive
  std::string sheet;    // --sheet
  int start = 1;        // --start
};

// Labels made at once before they are added, in order, to one output: the
// memory a batch holds does not grow with it.
constexpr std::size_t CHUNK_LABELS = 256;

std::string without_error_prefix(const std::string& message) {
  constexpr std::string_view ERROR = "error: ";
  return message.starts_with(ERROR) ? message.substr(ERROR.size()) : message;
}

// A picture made for an output of all labels, as a label's result.
LabelResult result_of(const LabelPicture& picture) {
  if (picture.result == TRESSLIN_OK) return {true, false, picture.message};
  return {false, picture.result == TRESSLIN_ERROR_ARGUMENT, without_error_prefix(picture.message)};
}

class BatchRun {
 public:
  BatchRun(const ParsedOptions& base, const BatchOutput& output) : base_(base), output_(output) {}

  void plan(const CsvRecord& record, const std::vector<Column>& columns, std::size_t number) {
    BatchLabel& label = labels_.emplace_back();
    label.line = record.line;
    label.problem = plan_label(record, columns, number, label);
  }

  // Whether a label goes to standard output or a device, one after another.
  bool writes_in_place() const {
    if (output_.destination != Destination::FILES) return false;
    for (const BatchLabel& label : labels_)
      if (label.problem.empty() && written_in_place(label.target)) return true;
    return false;
  }

  // Writes every planned label to its file on `jobs` threads, this one among
  // them, which also shows the progress.
  void write_files(const ComponentApi& api, unsigned jobs, ProgressMeter& meter) {
    in_parallel(0, labels_.size(), jobs, meter, [&](BatchLabel& label) {
      label.result = write_label(api, label.request, label.target);
    });
  }

  // Makes the labels on `jobs` threads a chunk at a time, and adds each
  // made picture to the one output in the order of the lines. add(label,
  // bytes) returns false when the output failed as a whole, which ends the
  // run; it may mark a label it refuses as failed.
  bool write_into(const ComponentApi& api, unsigned jobs, ProgressMeter& meter, auto&& add) {
    std::vector<LabelPicture> pictures(labels_.size());
    for (std::size_t from = 0; from < labels_.size(); from += CHUNK_LABELS) {
      std::size_t to = std::min(labels_.size(), from + CHUNK_LABELS);
      in_parallel(from, to, jobs, meter, [&](BatchLabel& label) {
        pictures[&label - labels_.data()] = make_label(api, label.request, format_in_output(label));
      });
      for (std::size_t i = from; i < to; ++i) {
        BatchLabel& label = labels_[i];
        if (!label.problem.empty()) continue;
        label.result = result_of(pictures[i]);
        if (label.result.written && !add(label, pictures[i].bytes)) return false;
        pictures[i] = {};
      }
    }
    return true;
  }

  // Adds every label to the sheets, one after another.
  void write_sheets(const ComponentApi& api, tresslin_sheet* document, ProgressMeter& meter) {
    char message[2048];
    for (std::size_t i = 0; i < labels_.size(); ++i) {
      meter.advance(i);
      BatchLabel& label = labels_[i];
      if (!label.problem.empty()) continue;
      const tresslin_options options = label.request.with_texts();
      LabelPicture picture;
      picture.result = api.sheets.add(document, &options, message, sizeof message);
      std::string refused = picture.result == TRESSLIN_OK ? "" : api.last_setting();
      picture.message = in_users_words(label.request, message, refused);
      label.result = result_of(picture);
    }
    meter.advance(labels_.size());
  }

  // Lists the failed lines and the warnings, and sums the run up; an output
  // that failed as a whole (output_failure) holds no label.
  int report(const Command& command, double seconds, const std::string& output_failure) const {
    std::size_t written = 0, failed = 0;
    for (const BatchLabel& label : labels_) {
      if (!label.problem.empty()) {
        ++failed;
        note(command, label.line, label.problem);
      } else if (!label.result.written) {
        ++failed;
        if (output_failure.empty() || !label.result.message.empty()) note(command, label.line, label.result.message);
      } else {
        ++written;
        for_each_line(label.result.message, [&](const std::string& warning) { note(command, label.line, warning); });
      }
    }
    if (!output_failure.empty()) {
      std::fprintf(stderr, "tresslin %s: %s\n", command.name, output_failure.c_str());
      written = 0;
    }
    std::fprintf(stderr, "tresslin %s: %zu of %zu labels written in %.1f s, %zu failed\n", command.name, written,
                 labels_.size(), seconds, failed);
    return failed == 0 && output_failure.empty() ? 0 : 1;
  }

 private:
  std::string plan_label(const CsvRecord& record, const std::vector<Column>& columns, std::size_t number,
                         BatchLabel& label) {
    ParsedOptions options = base_;
    std::string output;
    if (std::string error = line_options(record, columns, options, output); !error.empty()) return error;
    if (RequestProblem problem = read_encode_request(options, label.request); !problem.empty()) return problem.message;
    // Labels into one ZPL file or onto sheets go in the order of the lines.
    if (output_.destination == Destination::ZPL_FILE || output_.destination == Destination::SHEETS) return {};
    const OptionValue* pattern = base_.find("output-template");
    if (output.empty() && pattern == nullptr) return "no output name: give an output column or --output-template";
    if (output.empty()) output = expand_template(pattern->value, number, label.request.data);
    if (UsageError error = plan_output(output, options.find("format"), label.target); !error.empty()) return error;
    // A second picture under one name would replace the first one unseen;
    // standard output and devices take one label after another.
    bool in_place = output_.destination == Destination::FILES && written_in_place(label.target);
    auto [earlier, first_time] = written_by_.emplace(label.target.path, record.line);
    if (!first_time && !in_place)
      return label.target.path + " was already written by line " + std::to_string(earlier->second);
    return {};
  }

  // Runs write on the planned labels from..to - 1 on `jobs` threads.
  void in_parallel(std::size_t from, std::size_t to, unsigned jobs, ProgressMeter& meter, auto&& write) {
    std::atomic<std::size_t> next{from};
    auto write_next = [&] {
      std::size_t i = next++;
      if (i >= to) return false;
      if (labels_[i].problem.empty()) write(labels_[i]);
      ++done_;
      return true;
    };
    std::vector<std::thread> threads;
    for (unsigned k = 1; k < jobs; ++k)
      threads.emplace_back([&] {
        while (write_next()) {
        }
      });
    while (write_next()) meter.advance(done_);
    for (std::thread& thread : threads) thread.join();
    meter.advance(done_);
  }

  LabelFormat format_in_output(const BatchLabel& label) const {
    return output_.destination == Destination::ZPL_FILE ? LabelFormat::ZPL : label.target.format;
  }

  static void for_each_line(const std::string& text, auto&& use) {
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      use(text.substr(start, end - start));
      start = end + 1;
    }
  }

  static void note(const Command& command, std::size_t line, const std::string& text) {
    std::fprintf(stderr, "tresslin %s: line %zu: %s\n", command.name, line, text.c_str());
  }

  const ParsedOptions& base_;
  const BatchOutput& output_;
  std::vector<BatchLabel> labels_;
  std::map<std::string, std::size_t> written_by_;  // output path, line
  std::atomic<std::size_t> done_{0};
};

// --jobs: threads making labels, 1 or more; the processors by default.
UsageError jobs_of(const ParsedOptions& options, unsigned& jobs) {
  jobs = std::max(1u, std::thread::hardware_concurrency());
  const OptionValue* option = options.find("jobs");
  if (option == nullptr) return {};
  int parsed = 0;
  if (UsageError error = parse_int32(option->value.c_str(), parsed); !error.empty()) return option->spelling + ": " + error;
  if (parsed < 1 || parsed > 256) return option->spelling + ": '" + option->value + "' is out of range 1 to 256";
  jobs = static_cast<unsigned>(parsed);
  return {};
}

// The one output of --archive, --sheet or an OUTPUT.zpl, or a file a label.
UsageError batch_output_of(const ParsedOptions& options, BatchOutput& output) {
  const OptionValue* archive = options.find("archive");
  const OptionValue* sheet = options.find("sheet");
  const OptionValue* start = options.find("start");
  const std::vector<std::string>& operands = options.operands();
  if (archive != nullptr && sheet != nullptr) return archive->spelling + " and " + sheet->spelling + " exclude each other";
  if (start != nullptr && sheet == nullptr) return start->spelling + " needs --sheet";
  if (operands.size() > 1) return "give one OUTPUT file name";
  if (archive != nullptr) {
    if (!operands.empty())
      return "with " + archive->spelling + ", the labels go into the archive, not into '" + operands[0] + "'";
    output.destination = Destination::ARCHIVE;
    output.archive = archive->value;
    return {};
  }
  if (sheet != nullptr) {
    if (operands.empty()) return sheet->spelling + " lays the labels out in one PDF: give its name as OUTPUT";
    if (UsageError error = plan_output(operands[0], nullptr, output.target); !error.empty()) return error;
    if (output.target.format != LabelFormat::PDF)
      return sheet->spelling + " lays the labels out in a PDF: OUTPUT '" + operands[0] + "' must end in .pdf";
    if (start != nullptr) {
      if (UsageError error = parse_int32(start->value.c_str(), output.start); !error.empty())
        return start->spelling + ": " + error;
    }
    output.destination = Destination::SHEETS;
    output.sheet = sheet->value;
    return {};
  }
  if (operands.empty()) return {};
  if (UsageError error = plan_output(operands[0], options.find("format"), output.target); !error.empty()) return error;
  if (output.target.format != LabelFormat::ZPL)
    return "with --batch, outputs come from the file or --output-template; one OUTPUT takes every label only as a "
           ".zpl file (or with --sheet, a .pdf), not '" +
           operands[0] + "'";
  output.destination = Destination::ZPL_FILE;
  return {};
}

// Every label into the one ZPL file, a label format after another.
std::string write_zpl_file(BatchRun& run, const ComponentApi& api, unsigned jobs, ProgressMeter& meter,
                           const OutputTarget& target) {
  StreamOutput file(target);
  if (!file.error().empty()) return file.error();
  if (!run.write_into(api, jobs, meter, [&](BatchLabel&, const std::string& bytes) { return file.write(bytes); }) ||
      !file.commit())
    return file.error();
  return {};
}

// Every label as an entry of the archive, under its output name.
std::string write_archive(BatchRun& run, const ComponentApi& api, unsigned jobs, ProgressMeter& meter,
                          const std::string& path) {
  if (print_outputs().open_archive == nullptr) return NEEDS_DYNAMIC_PROGRAM;
  std::unique_ptr<ArchiveWriter> archive = print_outputs().open_archive(path);
  if (archive->broken()) return archive->error();
  bool whole = run.write_into(api, jobs, meter, [&](BatchLabel& label, const std::string& bytes) {
    if (archive->add(label.target.path, bytes)) return true;
    label.result = {false, false, archive->error()};
    return !archive->broken();
  });
  if (!whole || !archive->finish()) return archive->error();
  return {};
}

// The labels laid out on sheets, in one PDF. A sheet the component does not
// know, or a start outside it, is a usage error.
std::string write_label_sheets(BatchRun& run, const ComponentApi& api, ProgressMeter& meter,
                               const BatchOutput& output, int dpi, bool& usage) {
  if (api.sheets.begin == nullptr) return NEEDS_DYNAMIC_PROGRAM;
  char message[2048];
  tresslin_sheet* begun = nullptr;
  int result = api.sheets.begin(output.sheet.c_str(), output.start, dpi, &begun, message, sizeof message);
  if (result != TRESSLIN_OK) {
    usage = result == TRESSLIN_ERROR_ARGUMENT;
    return without_error_prefix(message);
  }
  std::unique_ptr<tresslin_sheet, void (*)(tresslin_sheet*)> document(begun, api.sheets.free);
  run.write_sheets(api, document.get(), meter);
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  if (api.sheets.finish(document.get(), &bytes, &size, message, sizeof message) != TRESSLIN_OK)
    return without_error_prefix(message);
  LabelPicture picture{TRESSLIN_OK, std::string(reinterpret_cast<const char*>(bytes), size), "", ""};
  api.free(bytes);
  LabelResult written = deliver_label(picture, output.target);
  return written.written ? "" : written.message;
}

// The printer's dots per inch for sheets: --dpi, or the component's default.
UsageError sheet_dpi(const ParsedOptions& options, const ComponentApi& api, int& dpi) {
  tresslin_options defaults;
  api.options_init(&defaults);
  dpi = defaults.resolution;
  const OptionValue* option = options.find("dpi");
  if (option == nullptr) return {};
  if (UsageError error = parse_int32(option->value.c_str(), dpi); !error.empty()) return option->spelling + ": " + error;
  return {};
}

}  // namespace

int run_batch(const Command& command, const ParsedOptions& options) {
  BatchOutput output;
  if (UsageError error = batch_output_of(options, output); !error.empty()) return usage_error(command, error);
  const OptionValue* data = options.find("data");
  if (data != nullptr && data->value == "-") return usage_error(command, "-d - cannot be used with --batch");
  std::string text, reason;
  const std::string& path = options.find("batch")->value;
  if (!read_whole_file(path, text, reason)) return failure(command, "cannot read " + path + ": " + reason);
  std::vector<CsvRecord> records = read_csv(text);
  std::vector<Column> columns = {{"data", column_option("data")}, {"output", nullptr}};
  std::size_t first = !records.empty() && header_columns(records[0], columns) ? 1 : 0;
  bool symbology_column = false;
  for (const Column& column : columns) symbology_column = symbology_column || column.name == "symbology";
  if (!options.has("symbology") && !symbology_column)
    return usage_error(command, "-s is required: give a symbology, or name a symbology column in a header line");

  unsigned jobs = 1;
  if (UsageError error = jobs_of(options, jobs); !error.empty()) return usage_error(command, error);
  std::string error;
  const OptionValue* module = options.find("module");
  const ComponentApi* api = component_api(module != nullptr ? module->value : "", error);
  if (api == nullptr) return failure(command, error);
  int dpi = 0;
  if (output.destination == Destination::SHEETS) {
    if (UsageError problem = sheet_dpi(options, *api, dpi); !problem.empty()) return usage_error(command, problem);
  }

  BatchRun run(options, output);
  for (std::size_t i = first; i < records.size(); ++i) run.plan(records[i], columns, i - first + 1);
  ProgressMeter meter(records.size() - first);
  std::string output_failure;
  bool usage = false;
  switch (output.destination) {
    case Destination::FILES:
      run.write_files(*api, run.writes_in_place() ? 1 : jobs, meter);
      break;
    case Destination::ZPL_FILE:
      output_failure = write_zpl_file(run, *api, jobs, meter, output.target);
      break;
    case Destination::ARCHIVE:
      output_failure = write_archive(run, *api, jobs, meter, output.archive);
      break;
    case Destination::SHEETS:
      output_failure = write_label_sheets(run, *api, meter, output, dpi, usage);
      break;
  }
  if (usage) return usage_error(command, output_failure);
  return run.report(command, meter.finish(), output_failure);
}
