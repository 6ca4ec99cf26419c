#pragma once

#include <QString>

namespace cl {

// The logged-in operator: set once by the login, read everywhere. Documents store the name,
// journal rows the id.
struct Operator {
    QString id;
    QString name;
};

class CurrentOperator {
public:
    static Operator get();
    static QString id() { return get().id; }
    static QString name() { return get().name; }
    static void set(const Operator& op);
};

} // namespace cl
