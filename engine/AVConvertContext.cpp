#include "AVConvertContext.h"

#include <memory>

AVConvertContext& GetAVConvertContext()
{
    // The record holds ~20 000 strings and per-file arrays; it lives on the
    // heap for the whole process and is never destroyed, so a worker that is
    // still finishing at exit never sees it torn down.
    static AVConvertContext* const context = new AVConvertContext();
    return *context;
}
