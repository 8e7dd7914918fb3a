#include "PointerLines.h"

#include <fstream>
#include <sstream>

bool isPointerLine(const std::string &line)
{
    size_t at = 0;
    const auto integer = [&] {
        if (at < line.size() && line[at] == '-')
            ++at;
        const size_t digits = at;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9')
            ++at;
        return at > digits;
    };
    if (!integer() || line.compare(at, 2, ", ") != 0)
        return false;
    at += 2;
    return integer() && at == line.size();
}

bool splitPointerLines(const std::string &text, std::vector<std::string> &lines,
                       const std::string &lineEnd)
{
    lines.clear();
    if (!text.empty()
        && (text.size() < lineEnd.size()
            || text.compare(text.size() - lineEnd.size(), lineEnd.size(), lineEnd) != 0))
        return false;
    bool wellFormed = true;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(lineEnd, at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        wellFormed = wellFormed && isPointerLine(line);
        lines.push_back(line);
        at = end + lineEnd.size();
    }
    return wellFormed;
}

bool readPointerLines(const std::string &path, std::vector<std::string> &lines,
                      const std::string &lineEnd)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream all;
    all << file.rdbuf();
    return splitPointerLines(all.str(), lines, lineEnd);
}

std::string joinLines(const std::vector<std::string> &lines)
{
    std::string all;
    for (const std::string &line : lines) {
        if (all.size() > 300)
            break;
        all += line + '|';
    }
    return all;
}
