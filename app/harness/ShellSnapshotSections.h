#pragma once
// The game shell's parts of a snapshot: "level" (the level manager's day flags
// and indices), "roster" (patient, tutorial, chosen hand, carried teeth) and
// "upgrades" (the office upgrade levels). Each is null until its service exists;
// reading never creates a service.

namespace App::Harness {

void UseShellSnapshotSections();

}  // namespace App::Harness
