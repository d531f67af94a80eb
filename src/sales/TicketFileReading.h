#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class OrderProposal;

namespace TicketFileReading {

// Reads a ticket file whole into `buffer`, by its size rather than up to a
// cap of what a day's sales can hold; the buffer keeps its memory from one
// file to the next. False when the file cannot be read or is far too large.
bool readInto(const QString &path, QByteArray *buffer);

// Adds the sale lines of every file to the proposal, several files at once
// on a machine with more than one core. The result is the same as adding the
// files one after another. Returns the index in `paths` of the last file
// that could not be read, -1 when all were read.
int addToProposal(const QStringList &paths, OrderProposal *proposal);

} // namespace TicketFileReading
