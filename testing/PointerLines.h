#ifndef POINTERLINES_H
#define POINTERLINES_H

#include <string>
#include <vector>

// The lines gltriangle prints, one "x, y" a pointer move.

// Whether line is "x, y": two decimal integers, each perhaps negative, a
// comma and one space.
bool isPointerLine(const std::string &line);

// The lines of text, each ending in lineEnd; false when the text does not
// end with one or a line is not "x, y".
bool splitPointerLines(const std::string &text, std::vector<std::string> &lines,
                       const std::string &lineEnd = "\n");
// The same for the contents of the file at path.
bool readPointerLines(const std::string &path, std::vector<std::string> &lines,
                      const std::string &lineEnd = "\n");

// The first lines, joined by '|', for a failure message.
std::string joinLines(const std::vector<std::string> &lines);

#endif
