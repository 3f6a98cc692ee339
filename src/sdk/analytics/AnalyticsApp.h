// The analytics service's app handle. The stand-in has exactly one, the default app.
#pragma once

#include <string>

namespace sdk {

class AnalyticsApp {
  public:
    explicit AnalyticsApp(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

  private:
    std::string name_;
};

}  // namespace sdk
