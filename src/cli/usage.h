#pragma once
// The short usage text that follows a wrong use of tarvel-repair-cli, built
// from what each command has told the option parser: its name, its options
// (required or not, with their value names) and which options need others.

#include <string>

namespace CLI {
class App;
}

namespace tarvel::cli {

std::string UsageText(const CLI::App& app);

}  // namespace tarvel::cli
