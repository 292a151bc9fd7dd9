// The batch road of tresslin encode. Every line is read into the options of
// the command line (a column overrides the option it is named after) and
// goes through the same checks and the same writer as a single picture.
// The lines are read and their outputs planned in order; the pictures are
// then made and written by --jobs threads at once, each on its own record,
// and the warnings and failures reported in the order of the lines.
#include "cli/batch_run.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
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
#include "cli/progress_meter.h"
#include "cli/whole_file.h"

namespace {

constexpr std::size_t MAX_DATA_IN_NAME = 64;
// Options that shape the run, not one label, and are no columns.
constexpr const char* RUN_OPTIONS[] = {"batch", "output-template", "module", "jobs"};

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

class BatchRun {
 public:
  explicit BatchRun(const ParsedOptions& base) : base_(base) {}

  void plan(const CsvRecord& record, const std::vector<Column>& columns, std::size_t number) {
    BatchLabel& label = labels_.emplace_back();
    label.line = record.line;
    label.problem = plan_label(record, columns, number, label);
  }

  bool writes_in_place() const {
    for (const BatchLabel& label : labels_)
      if (label.problem.empty() && in_place(label.target)) return true;
    return false;
  }

  // Makes and writes every planned label on `jobs` threads, this one among
  // them, which also shows the progress.
  void write(const ComponentApi& api, unsigned jobs, ProgressMeter& meter) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    auto write_next = [&] {
      std::size_t i = next++;
      if (i >= labels_.size()) return false;
      BatchLabel& label = labels_[i];
      if (label.problem.empty()) label.result = write_label(api, label.request, label.target);
      ++done;
      return true;
    };
    std::vector<std::thread> threads;
    for (unsigned k = 1; k < jobs; ++k)
      threads.emplace_back([&] {
        while (write_next()) {
        }
      });
    while (write_next()) meter.advance(done);
    for (std::thread& thread : threads) thread.join();
    meter.advance(done);
  }

  int report(const Command& command, double seconds) const {
    std::size_t written = 0, failed = 0;
    for (const BatchLabel& label : labels_) {
      if (!label.problem.empty()) {
        ++failed;
        note(command, label.line, label.problem);
      } else if (!label.result.written) {
        ++failed;
        note(command, label.line, label.result.message);
      } else {
        ++written;
        for_each_line(label.result.message, [&](const std::string& warning) { note(command, label.line, warning); });
      }
    }
    std::fprintf(stderr, "tresslin %s: %zu of %zu labels written in %.1f s, %zu failed\n", command.name, written,
                 labels_.size(), seconds, failed);
    return failed == 0 ? 0 : 1;
  }

 private:
  std::string plan_label(const CsvRecord& record, const std::vector<Column>& columns, std::size_t number,
                         BatchLabel& label) {
    ParsedOptions options = base_;
    std::string output;
    if (std::string error = line_options(record, columns, options, output); !error.empty()) return error;
    if (RequestProblem problem = read_encode_request(options, label.request); !problem.empty()) return problem.message;
    const OptionValue* pattern = base_.find("output-template");
    if (output.empty() && pattern == nullptr) return "no output name: give an output column or --output-template";
    if (output.empty()) output = expand_template(pattern->value, number, label.request.data);
    if (UsageError error = plan_output(output, options.find("format"), label.target); !error.empty()) return error;
    // A second picture under one name would replace the first one unseen.
    auto [earlier, first_time] = written_by_.emplace(label.target.path, record.line);
    if (!first_time && !in_place(label.target))
      return label.target.path + " was already written by line " + std::to_string(earlier->second);
    return {};
  }

  // Standard output and devices are written in place, one label after another.
  static bool in_place(const OutputTarget& target) { return written_in_place(target); }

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
  std::vector<BatchLabel> labels_;
  std::map<std::string, std::size_t> written_by_;  // output path, line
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

}  // namespace

int run_batch(const Command& command, const ParsedOptions& options) {
  if (!options.operands().empty())
    return usage_error(
        command, "with --batch, outputs come from the file or --output-template, not '" + options.operands()[0] + "'");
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
  BatchRun run(options);
  for (std::size_t i = first; i < records.size(); ++i) run.plan(records[i], columns, i - first + 1);
  ProgressMeter meter(records.size() - first);
  run.write(*api, run.writes_in_place() ? 1 : jobs, meter);
  return run.report(command, meter.finish());
}
