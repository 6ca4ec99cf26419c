#pragma once

#include <QString>

namespace cl {

// Date texts that forms put into their date fields, taken from the program clock (which
// follows the database server):
//   1  today                       "yyyy-MM-dd"
//   2  now                         "yyyy-MM-dd HH:mm:ss"
//   3  thirty days before today    "yyyy-MM-dd"
//   4  first day of this month     "yyyy-MM-01"
// Any other kind gives the empty text.
QString dateText(int kind);

} // namespace cl
