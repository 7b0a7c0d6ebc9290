/*
 * Creates the application's one notice object on the first call to center.
 */
#include "DocumentFileURLNotice.h"

DocumentFileURLNotice& DocumentFileURLNotice::center()
{
    static DocumentFileURLNotice notice;
    return notice;
}
