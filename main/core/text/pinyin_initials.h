#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cl {

// Quick-search code of a name: the first pinyin letter of each Chinese character, with ASCII and
// full-width letters and digits kept, in upper case ("汽修" gives "QX", "Ab-1" gives "AB1").
// Numbered symbols give the first digit of their number (①→1, ⑿→1), Greek letters the first letter
// of their Latin transliteration (θ→T); other punctuation and characters without a reading drop out.
QString pinyinInitials(QStringView text);

// The same on text already in GBK. Bytes are walked as GBK: a byte above 0x80 that has a following
// byte of at least 0x40 starts a two-byte character; anything else is taken one byte at a time.
QByteArray pinyinInitialsOfGbk(QByteArrayView gbk);

} // namespace cl
