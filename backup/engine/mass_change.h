#pragma once
// Whether a run is about to replace most backup copies at once: what files encrypted or
// emptied all together (ransomware, a sync gone wrong) look like to the next run, which
// would otherwise copy every one of them over its good copy. Counted before the pass
// over the list replaces anything, by the engine's own rule (an excluded row is passed
// over, a copy whose time is its source's is up to date, time_match), from the folder
// listings the pass goes on to use: a run with nothing to copy stays cheap.
#include <functional>
#include <string>

#include "backup/engine/folder_listings.h"
#include "backup/list/exclusions.h"
#include "backup/list/list_view.h"

namespace tolvane {

// A run replaces at least this many copies before it can be a mass change: a short list
// whose files were all edited today is not one.
inline constexpr long kMassChangeLeast = 50;

struct MassChange {
    long replaced = 0;  // copies the run would replace
    long copies = 0;    // rows with a copy
    // More than half the copies, and at least kMassChangeLeast of them.
    bool IsMass() const { return replaced * 2 > copies && replaced >= kMassChangeLeast; }
};

// What a run does about a mass change: true replaces the copies as usual, false
// replaces none in this run (the files without a copy are still copied).
using MassChangeAnswer = std::function<bool(const MassChange&)>;

struct MassChangeInputs {
    const ListRows& rows;
    Exclusions& exclusions;
    const std::string& programFolder;
    // The file system of the copies' drive, as MatchCopyTime takes it.
    const std::string& copiesFileSystem;
    // The pass's listings: what they learn of the copies' folders the pass uses next.
    FolderListings& listings;
    // Whether a source's folder is worth a listing (it holds many rows); otherwise the
    // source is asked about itself.
    std::function<bool(const std::string& source)> listSource;
    // Whether the copies' folders are listed at all (the pass's listings are on).
    bool listCopies = true;
};

// Counts the rows in list order. It stops as soon as the rows left cannot make it a
// mass change, so the counts are whole only when the answer IsMass.
MassChange CountMassChange(const MassChangeInputs& in);

}  // namespace tolvane
