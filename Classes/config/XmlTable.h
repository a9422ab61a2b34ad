#pragma once
// The reader of the configuration table files ("configXml/<Table>.xml").
//
// A table file is XML with a root element "XML_TABLE" (the first document-level element of
// that name; other top-level content is ignored). Every child element of the root is a row,
// whatever its name; only its attributes count. A row's key is the value of its first
// attribute. Of two rows with one key the first stays. Rows are held in ascending byte
// order of their keys ("10" before "9"), not in file order. A row never holds an attribute
// name twice: tinyxml2 refuses an element that repeats one, so such a file does not parse.
//
// Files are read through the engine's file utilities, so a scrambled file reads like a plain
// one once the kit's reader is installed. A file that is missing, empty, not well-formed or
// without "XML_TABLE" gives no rows and one warning naming the file.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

    // A cell as visitRows() hands it out, valid during the visit only.
    struct Cell {
        const char* name;
        const char* value;
    };
    // Called once per row, in key order: the row's key and its cells in document order.
    using RowVisitor = std::function<void(const char* key, const std::vector<Cell>& cells)>;

    XmlTable() = default;
    virtual ~XmlTable() = default;
    XmlTable(const XmlTable&) = delete;
    XmlTable& operator=(const XmlTable&) = delete;

    // Reads the named file (a path along the engine's search paths) and adds its rows; a
    // second parse adds to the rows already held, first key wins. Anything but Ok has been
    // logged once, naming the file.
    Result parse(const std::string& fileName);

    // Reads the named file and hands its rows to `visit` without keeping them: the same rows
    // in the same order as parse() holds them, at the cost of no copies. The table loaders
    // read their files this way.
    static Result visitRows(const std::string& fileName, const RowVisitor& visit);
    // The same on bytes in memory; `fileName` only names them in the warning.
    static Result visitRows(const char* bytes, size_t size, const std::string& fileName, const RowVisitor& visit);

    // The rows in key order; they stay owned by the table.
    const Rows& queryAttributes() const { return rows; }
    // The row stored under the key, or null. Never adds an entry.
    const XmlTableAttributes* queryAttribute(const std::string& key) const;

    Rows rows;
};
