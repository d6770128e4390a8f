#include "NameRules.h"

namespace setup {

namespace {

bool isSeparator(char character)
{
    return character == '\\' || character == '/';
}

bool onlyDotsAndBlanks(const char* begin, const char* end)
{
    for (const char* at = begin; at < end; ++at) {
        if (*at != '.' && *at != ' ')
            return false;
    }
    return true;
}

bool isSafeComponent(const char* begin, const char* end)
{
    if (begin == end || onlyDotsAndBlanks(begin, end))
        return false;
    for (const char* at = begin; at < end; ++at) {
        if (isSeparator(*at) || *at == ':')
            return false;
    }
    return true;
}

}  // namespace

bool isSafeFileName(const OrvLib::String& name)
{
    return isSafeComponent(name.c_str(), name.c_str() + name.length());
}

bool isSafeSubFolder(const OrvLib::String& subFolder)
{
    if (subFolder.isEmpty())
        return true;
    const char* text = subFolder.c_str();
    const char* end = text + subFolder.length();
    if (end[-1] != '\\')
        return false;
    const char* componentStart = text;
    for (const char* at = text; at < end; ++at) {
        if (!isSeparator(*at))
            continue;
        if (!isSafeComponent(componentStart, at))
            return false;
        componentStart = at + 1;
    }
    return true;
}

}  // namespace setup
