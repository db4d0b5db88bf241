// regsvr: registers or unregisters a component module.
//
//   regsvr [-u] [--system] <module>
//   regsvr --help
//
// Writes the user's registry ($FORMSRT_REGISTRY when set), or with --system
// the module's own drop-in file in the system's registry folder,
// registry.d/<module file name>.ini ($FORMSRT_SYSTEM_REGISTRY instead when
// set). Runs at once serialise on the registry's lock. Only a
// module marked self-registering is run.

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <formsrt/core/error.h>
#include <formsrt/core/filename.h>
#include <formsrt/ole/abi/moduleinfo.h>
#include <formsrt/ole/host/loader.h>
#include <formsrt/ole/registry/registry.h>

namespace {

using namespace formsrt::ole;

constexpr const char* kUsage = "usage: regsvr [-u] [--system] <module>\n";

// Returns 2, so that a script can tell a wrong command line from a registration that failed, which
// gives 1.
int usage(QTextStream& err) {
    err << kUsage;
    return 2;
}

int help() {
    QTextStream(stdout) << kUsage
                        << "Registers a self-registering component module, or with -u "
                           "unregisters it.\n"
                           "  -u          unregister\n"
                           "  --system    the system's registry instead of the user's\n"
                           "  -h, --help  print this help and exit\n";
    return 0;
}

// Does the work and returns the exit code. The absolute path made here is used for the check, the
// registration and the messages alike, so the result does not depend on the current folder later
// on.
int run(const QString& module, bool unregister, RegistryScope scope) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString path = QFileInfo(module).absoluteFilePath();
    try {
        // Looks at the module's description before any of its registration code runs; an unmarked
        // module is turned away with the registry untouched.
        const ModuleInfo* info = moduleInfo(path);
        if (!info || !info->isSelfRegistering()) {
            err << "regsvr: \"" << path << "\" is not marked self-registering (no \""
                << kSelfRegisterKey << "\" version entry); nothing was changed\n";
            return 1;
        }
        // Must come before registerServer, which takes no scope of its own.
        setRegistrationScope(scope);
        const HResult hr = registerServer(path, unregister);
        if (!succeeded(hr)) {
            err << "regsvr: " << (unregister ? "DllUnregisterServer" : "DllRegisterServer")
                << " of \"" << path << "\" failed: " << hresultText(hr) << " (registry \""
                << registrationPath(path) << "\")";
            // The result code says only what kind of failure it was; the reason, when one was
            // recorded, is added after a colon.
            const QString why = registrationFailure();
            if (!why.isEmpty())
                err << ": " << why;
            err << '\n';
            return 1;
        }
    } catch (const formsrt::RuntimeError& e) {
        // Errors thrown inside the block, such as by moduleInfo, end in the same exit code as a
        // failed registration.
        err << "regsvr: " << e.description() << '\n';
        return 1;
    }
    out << (unregister ? "Unregistered \"" : "Registered \"") << path << "\" in \""
        << registrationPath(path) << "\"\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    bool unregister = false;
    RegistryScope scope = RegistryScope::User;
    QString module;
    // A module named by bytes that are no text in the system's encoding
    // could not be loaded or registered by its text.
    for (int i = 1; i < argc; ++i) {
        if (!formsrt::decodeFileName(argv[i])) {
            err << "regsvr: " << formsrt::unrepresentableFileName(argv[i])
                << "; nothing was changed\n";
            return 1;
        }
    }
    const QStringList args = app.arguments().mid(1);
    for (const QString& arg : args) {
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help"))
            return help();
        if (arg == QLatin1String("-u"))
            unregister = true;
        else if (arg == QLatin1String("--system"))
            scope = RegistryScope::System;
        else if (arg.startsWith(QLatin1Char('-')) || !module.isEmpty())
            return usage(err);
        else
            module = arg;
    }
    if (module.isEmpty())
        return usage(err);
    return run(module, unregister, scope);
}
