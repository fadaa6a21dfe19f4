/*
 * Test sources add their class to one shared list at static initialisation; the main program picks
 * an entry by name and calls its factory.
 */
#pragma once
// Test classes register themselves with VEYLA_WINDOW_TEST(ClassName) in their source file.

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace veyla::window::testing {

struct TestClassEntry {
  const char* name;
  std::function<std::unique_ptr<QObject>()> make;
};

std::vector<TestClassEntry>& TestClasses();

struct TestClassRegistration {
  TestClassRegistration(const char* name, std::function<std::unique_ptr<QObject>()> make) {
    TestClasses().push_back({name, std::move(make)});
  }
};

}  // namespace veyla::window::testing

// The static object's constructor registers; Class##Entry gives each class its own variable.
#define VEYLA_WINDOW_TEST(Class)                                             \
  static const ::veyla::window::testing::TestClassRegistration Class##Entry( \
      #Class, [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); })
