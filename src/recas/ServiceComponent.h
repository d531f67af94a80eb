#pragma once

#include <QString>

// What the station calls to reach the e-prescription service: one member
// per operation, each with the same five arguments (user, password, an empty
// string, the request, the answer) and an integer result, 0 when an answer
// came back. call() picks the member of an operation number.
class ServiceComponent
{
public:
    virtual ~ServiceComponent() = default;

    // Operations 1 and 3 to 7; no other number has a member, and gives -3.
    virtual int call(int operation, QString &user, QString &password, const QString &empty, QString &request,
                     QString &answer) = 0;

    // Why the last call failed, for the maintainer's log; never a secret.
    virtual QString lastError() const { return {}; }
};
