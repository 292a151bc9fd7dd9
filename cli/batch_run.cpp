// The batch road of tresslin encode. Every line is read into the options of
// the command line (a column overrides the option it is named after) and
// goes through the same checks and the same writer as a single picture.
#include "cli/batch_run.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cli/com_host.h"
#include "cli/csv_table.h"
#include "cli/encode_options.h"
#include "cli/encode_request.h"
#include "cli/label_writer.h"
#include "cli/output_target.h"
#include "cli/progress_meter.h"
#include "cli/whole_file.h"

namespace {

constexpr std::size_t MAX_DATA_IN_NAME = 64;
// Options that shape the run, not one label, and are no columns.
constexpr const char* RUN_OPTIONS[] = {"batch", "output-template", "module"};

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

class BatchRun {
 public:
  BatchRun(const ParsedOptions& base, LabelWriter& writer) : base_(base), writer_(writer) {}

  void label(const CsvRecord& record, const std::vector<Column>& columns, std::size_t number) {
    ParsedOptions options = base_;
    std::string output;
    if (std::string error = line_options(record, columns, options, output); !error.empty())
      return fail(record.line, error);
    EncodeRequest request;
    std::vector<std::string> warnings;
    RequestProblem problem = read_encode_request(options, request, warnings);
    if (!problem.empty()) return fail(record.line, problem.message);
    const OptionValue* pattern = base_.find("output-template");
    if (output.empty() && pattern == nullptr)
      return fail(record.line, "no output name: give an output column or --output-template");
    if (output.empty()) output = expand_template(pattern->value, number, request.data);
    OutputTarget target;
    if (UsageError error = plan_output(output, options.find("format"), target); !error.empty())
      return fail(record.line, error);
    // A second picture under one name would replace the first one unseen.
    auto [earlier, first_time] = written_by_.emplace(target.path, record.line);
    if (!first_time && !target.staged)
      return fail(record.line, target.path + " was already written by line " + std::to_string(earlier->second));
    LabelResult result = writer_.write(request, target);
    if (!result.written) {
      if (first_time) written_by_.erase(earlier);
      return fail(record.line, result.message);
    }
    ++written_;
    if (!result.message.empty()) warnings.push_back(result.message.substr(result.message.find(' ') + 1));
    for (const std::string& warning : warnings) notes_.push_back({record.line, "warning: " + warning});
  }

  int report(const Command& command, std::size_t labels, double seconds) const {
    for (const Note& note : notes_)
      std::fprintf(stderr, "tresslin %s: line %zu: %s\n", command.name, note.line, note.text.c_str());
    std::fprintf(stderr, "tresslin %s: %zu of %zu labels written in %.1f s, %zu failed\n", command.name, written_,
                 labels, seconds, failed_);
    return failed_ == 0 ? 0 : 1;
  }

 private:
  void fail(std::size_t line, const std::string& reason) {
    ++failed_;
    notes_.push_back({line, reason});
  }

  const ParsedOptions& base_;
  LabelWriter& writer_;
  std::vector<Note> notes_;
  std::map<std::string, std::size_t> written_by_;  // output path, line
  std::size_t written_ = 0;
  std::size_t failed_ = 0;
};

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

  std::string error;
  const OptionValue* module = options.find("module");
  IEncodeService* object = create_encode_service(module != nullptr ? module->value : "", error);
  if (object == nullptr) return failure(command, error);
  LabelWriter writer(object);
  BatchRun run(options, writer);
  std::size_t labels = records.size() - first;
  ProgressMeter meter(labels);
  for (std::size_t i = first; i < records.size(); ++i) {
    run.label(records[i], columns, i - first + 1);
    meter.advance(i - first + 1);
  }
  return run.report(command, labels, meter.finish());
}
