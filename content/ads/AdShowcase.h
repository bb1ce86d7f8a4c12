#pragma once
// The advertisement screens of the built-in networks: the interstitial page with its promotion
// stage and the rewarded video with its trailer set, each drawn by its own camera far below the
// world (nothing of a level is ever near them), kept for the whole run.
namespace content {

void buildAdShowcase();

}  // namespace content
