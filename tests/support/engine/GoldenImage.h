#pragma once

#include "engine/content/PngImage.h"

#include <string>

namespace testing_support {

// Golden screenshots: pictures of the moments that matter, committed in tests/golden/ and
// compared pixel for pixel (the software renderer is deterministic).
//
// Normally compareWithGolden answers "" when `shot` equals tests/golden/<name>.png; otherwise
// it writes the shot and a difference image (the golden dimmed, every differing pixel red)
// beside the build, in <build>/golden-diff/, and answers a message naming both files and how
// to renew the goldens. With DAIRY_RENEW_GOLDENS=1 in the environment (tools/renew-goldens.sh)
// it writes `shot` as the new golden instead and answers "".
std::string compareWithGolden(const engine::Image& shot, const std::string& name);

// Whether this run renews the goldens rather than checking them.
bool renewingGoldens();

} // namespace testing_support
