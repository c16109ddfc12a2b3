// The file a repair's update is appended to when the run may not write it
// while the fonts are examined: a copy of the input still being made, or the
// input itself, which must still be as it was when the run began. The update
// is prepared in memory and appended once Ready says the file may take it.
#pragma once
#include <string>

#include "front/DriverFailure.h"

namespace kanafix {

class UpdateTarget {
public:
  virtual ~UpdateTarget() = default;

  // The file the update is appended to.
  virtual const std::string& Path() const = 0;
  // Waits until the update may be appended. False (errno set) when it must
  // not be; later calls give the result of the first.
  virtual bool Ready() = 0;
  // Why the update could not be appended, after Ready returned false.
  virtual DriverFailure Failure() const = 0;
};

}  // namespace kanafix
