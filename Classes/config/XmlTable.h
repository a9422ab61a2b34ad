#pragma once
// The reader of the configuration table files ("configXml/<Table>.xml").
//
// A table file is XML with a root element "XML_TABLE" (the first document-level element of
// that name; other top-level content is ignored). Every child element of the root is a row,
// whatever its name; only its attributes count. A row's key is the value of its first
// attribute. Within a row the first occurrence of an attribute name counts; of two rows with
// one key the first stays. Rows are held in ascending byte order of their keys ("10" before
// "9"), not in file order.
//
// Files are read through the engine's file utilities, so a scrambled file reads like a plain
// one once the kit's reader is installed. A file that is missing, empty, not well-formed or
// without "XML_TABLE" gives no rows and one warning naming the file.
#include <map>
#include <memory>
#include <string>

// One row: attribute name to value, with the table cells' conversions.
class XmlTableAttributes {
public:
    // "" when the row has no such attribute. Never adds an entry.
    std::string convertToString(const std::string& name) const;
    // 0 when missing or empty, else as atoi reads it (see config/CellValue.h).
    int convertToInt(const std::string& name) const;
    // 0 when missing or empty, else as atof reads it, narrowed to float.
    float convertToFloat(const std::string& name) const;
    // True for a non-zero integer or exactly "true".
    bool convertToBool(const std::string& name) const;

    // The value of the named attribute, or null when the row has none.
    const std::string* find(const std::string& name) const;

    std::map<std::string, std::string> values;
};

class XmlTable {
public:
    using Rows = std::map<std::string, std::unique_ptr<XmlTableAttributes>>;

    enum class Result { Ok, Missing, Malformed, NoTable };

    XmlTable() = default;
    virtual ~XmlTable() = default;
    XmlTable(const XmlTable&) = delete;
    XmlTable& operator=(const XmlTable&) = delete;

    // Reads the named file (a path along the engine's search paths) and adds its rows; a
    // second parse adds to the rows already held, first key wins. Anything but Ok has been
    // logged once, naming the file.
    Result parse(const std::string& fileName);
    // Parses the given bytes as a table file; `fileName` only names it in the warning.
    Result parseBuffer(const char* bytes, size_t size, const std::string& fileName);

    // The rows in key order; they stay owned by the table.
    const Rows& queryAttributes() const { return rows; }
    // The row stored under the key, or null. Never adds an entry.
    const XmlTableAttributes* queryAttribute(const std::string& key) const;

    Rows rows;
};
