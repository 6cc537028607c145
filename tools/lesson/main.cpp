// vocarro-lesson: makes, unpacks and checks Vocarro's lesson files.
#include <iostream>

#include "lesson_tool.h"

int main(int argc, char** argv) {
  return lessontool::runTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
