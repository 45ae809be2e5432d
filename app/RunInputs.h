#pragma once
#include <optional>
#include <string>

#include "engine/input/InputScript.h"

struct CommandLine;

// Checks the files and folders a run was given before it starts: the profile and data folders,
// the notifications to deliver and the remote-settings address. Each fault is logged with what
// and where; false when the run cannot do what it was asked.
bool CheckRunInputs(const CommandLine& cl);

// The run's input script. A missing file, a folder or a line that does not read is logged, and
// gives nothing: the run cannot play what it was asked to.
std::optional<InputScript> LoadRunInputScript(const std::string& path);
