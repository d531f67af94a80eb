/*
 * Converts a waiting pack to and from its list text: a six-character code, a two-digit count read
 * from position 7, and the description from position 10.
 */
#include "WaitingPack.h"

#include "core/BasicNumber.h"

namespace {

constexpr int kCodeLength = 6;
constexpr int kCountPos = kCodeLength + 1;
constexpr int kDescriptionPos = kCountPos + 3;

} // namespace

QString WaitingPack::item() const
{
    return code + u' ' + lastTwoDigits(count) + u' ' + description;
}

WaitingPack WaitingPack::fromItem(const QString &item)
{
    return { item.left(kCodeLength), basicInt(item.mid(kCountPos, 2)), item.mid(kDescriptionPos) };
}
