#include "logimport/import_run.h"

namespace logimport {

bool RequestPages::sameSetting(const dao::Opening& opening, bool dropFragment, bool dropQuery) {
    bool same = opening == opening_ && dropFragment == dropFragment_ && dropQuery == dropQuery_;
    opening_ = opening;
    dropFragment_ = dropFragment;
    dropQuery_ = dropQuery;
    return same;
}

}  // namespace logimport
