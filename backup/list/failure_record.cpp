/*
 * Turns one failure record into window rows and a log reason, both starting from the same heading
 * constant picked by HeadingOf, so the two wordings cannot drift apart.
 */
#include "backup/list/failure_record.h"

namespace tolvane {

namespace {

const char* HeadingOf(FailureRecord::Group group) {
    switch (group) {
        case FailureRecord::Group::Newer:
            return kNewerHeading;
        case FailureRecord::Group::Network:
            return kNetworkHeading;
        case FailureRecord::Group::NotFound:
            return kNotFoundHeading;
        case FailureRecord::Group::NotReplaced:
            return kNotReplacedHeading;
        case FailureRecord::Group::Unable:
            // Unable breaks to the return below, which also answers for any group value not named
            // above.
            break;
    }
    return kUnableHeading;
}

}  // namespace

void FailureRecord::ShowIn(FailureList& list) const {
    list.AddFailure(HeadingOf(group));
    list.AddFailure(path);
    if (group == Group::Unable) list.AddFailure(why);
    if (group == Group::Newer) list.AddFailure("Not backed up");
    if (group == Group::NotReplaced) list.AddFailure(kNotReplacedRow);
    list.AddFailure("");
}

std::string FailureRecord::LogReason() const {
    if (group == Group::Unable) return why;
    std::string reason = HeadingOf(group);
    while (!reason.empty() && (reason.back() == ':' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

}  // namespace tolvane
