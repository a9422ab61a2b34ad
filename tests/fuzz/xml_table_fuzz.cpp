// The configuration tables ("configXml/<Table>.xml"): parse the file into a table and visit
// its rows as the table loaders do, reading every cell as each kind.
#include "config/XmlTable.h"
#include "support/FuzzSupport.h"

#include <cstdlib>
#include <cstring>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    const std::string file = salon_fuzz::writeInput("fuzz_table.xml", data, size);
    XmlTable table;
    if (table.parse(file) == XmlTable::Result::Ok) {
        for (const auto& row : table.queryAttributes()) {
            if (table.queryAttribute(row.first) != row.second.get()) std::abort();
            for (const auto& cell : row.second->values) {
                (void)row.second->convertToInt(cell.first);
                (void)row.second->convertToFloat(cell.first);
                (void)row.second->convertToBool(cell.first);
            }
        }
    }
    size_t cells = 0;
    XmlTable::visitRows(file, [&cells](const char* key, const std::vector<XmlTable::Cell>& row) {
        if (!key) std::abort();
        for (const XmlTable::Cell& cell : row) {
            if (!cell.name || !cell.value) std::abort();
            cells += std::strlen(cell.value);
        }
    });
    return 0;
}
