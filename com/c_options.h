// The C interface's options as the component takes them: a Workspace filled
// through the settings table, and an outcome returned as a result code and
// a message, with the refused setting kept for tresslin_last_setting.
#pragma once

#include <tresslin/tresslin.h>

#include <optional>
#include <string>

#include "com/label_encoding.h"
#include "com/workspace.h"

// The caller's options over the defaults, as far as the caller's record
// reaches: a program built against an earlier, shorter record gets the
// defaults of the fields it does not know. False when its size is not set.
bool read_options(const tresslin_options* given, tresslin_options& options);

// Fills the Workspace from the options; the outcome of a refused setting.
std::optional<LabelOutcome> fill_workspace(const tresslin_options& options, Workspace& workspace);

LabelMode mode_of(const tresslin_options& options);

// The outcome of a call made from a message ("error: " is added).
LabelOutcome argument_error(std::string text);

// Copies the outcome's message into the caller's buffer, keeps the refused
// setting and rule for this thread, and returns the result code.
int finish(const LabelOutcome& outcome, char* message, std::size_t message_size);

// The setting and rule the last failed call on this thread refused.
const std::string& last_refused_setting();
const std::string& last_refused_rule();
