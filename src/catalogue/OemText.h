#pragma once

#include <QByteArray>
#include <QString>

// The group and laboratory name files (catalogo\comun\) come in the DOS code
// page 850. Their Spanish letters are turned into the Windows forms byte by
// byte: ñ á é í ó ú ü Ñ Ü keep their letter, capital accented vowels become
// plain capitals; every other byte is left as it is.
namespace OemText {

// Replaces, in place, each code page 850 letter of the table by its Windows
// (code page 1252) form.
void ConvertOemText(QByteArray &text);

// A line of a name file converted and decoded.
QString decodeLine(QByteArrayView line);

} // namespace OemText
