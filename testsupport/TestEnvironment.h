#pragma once

#include <QTemporaryDir>

// What every test program sets up once, before its application object: printer discovery stays
// on the loopback network, and the user's settings, data and cache folders are folders of the
// program's own, removed when it ends. Programs the tests start inherit both.
class TestEnvironment
{
  public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

  private:
    QTemporaryDir m_home;
};
