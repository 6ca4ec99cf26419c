/*
 * Keeps one process-wide operator behind a mutex, so get returns a whole copy even while another
 * thread calls set.
 */
#include "main/core/services/current_operator.h"

#include <QMutex>

namespace cl {

namespace {
QMutex g_mutex;
Operator g_operator;
} // namespace

Operator CurrentOperator::get()
{
    QMutexLocker lock(&g_mutex);
    return g_operator;
}

void CurrentOperator::set(const Operator& op)
{
    QMutexLocker lock(&g_mutex);
    g_operator = op;
}

} // namespace cl
