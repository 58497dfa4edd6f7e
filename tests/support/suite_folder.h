#pragma once
// A suite installation for one test: a temporary folder with the module
// folder TOLVARK in it as the current directory, and KESTRAMO_HOME unset, so
// that the suite's fixed paths go to the temporary folder. The current
// directory and KESTRAMO_HOME are put back when the object goes.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class SuiteFolder {
public:
    SuiteFolder()
    {
        oldDir_ = QDir::currentPath();
        hadHome_ = qEnvironmentVariableIsSet("KESTRAMO_HOME");
        oldHome_ = qgetenv("KESTRAMO_HOME");
        qunsetenv("KESTRAMO_HOME");
        if (!tmp_.isValid())
            return;
        root_ = QDir(tmp_.path()).canonicalPath() + QLatin1Char('/');
        entered_ = QDir(root_).mkpath(QStringLiteral("TOLVARK")) && QDir::setCurrent(root_ + QStringLiteral("TOLVARK"));
    }
    ~SuiteFolder()
    {
        QDir::setCurrent(oldDir_);
        if (hadHome_)
            qputenv("KESTRAMO_HOME", oldHome_);
        else
            qunsetenv("KESTRAMO_HOME");
    }
    SuiteFolder(const SuiteFolder&) = delete;
    SuiteFolder& operator=(const SuiteFolder&) = delete;

    // Whether the folder was made and TOLVARK is the current directory.
    bool entered() const { return entered_; }
    // The installation folder (the parent of the current directory),
    // ending with "/".
    const QString& root() const { return root_; }

private:
    QTemporaryDir tmp_;
    QString root_;
    QString oldDir_;
    QByteArray oldHome_;
    bool hadHome_ = false;
    bool entered_ = false;
};

} // namespace testsupport
