#pragma once
// Shared by the Qt backend's tests: the application a test runs in.

#include <QTest>

#include <string>

#include "framework.h"
#include "native_control.h"

namespace tarvel::testing {

// The application of a test. A test holds it in a std::optional, emplaced in
// init() or initTestCase() and reset in the matching clean-up, so the windows
// it owns go with it. No box is expected: a box nobody closes waits for a user
// that never comes, so the test hangs rather than passes.
class Shell {
public:
    explicit Shell(const std::string& programPath) : application_(programPath) {}
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    template <class TForm>
    void CreateForm(TForm*& form)
    {
        application_.CreateForm(form);
    }

private:
    TApplication application_;
};

}  // namespace tarvel::testing
