// continental-drift-tools: the developers' content pipeline and authoring commands.
#include <string>
#include <vector>

#include "tools/cli.h"

int main(int argc, char** argv) {
  return drift::tools::run_tools_command(std::vector<std::string>(argv + 1, argv + argc));
}
