// A program made of the application core and the command line's libraries (network,
// maintenance, update) alone, without the renderer or the windows. The link test reads which
// shared libraries it needs: Widgets must not be one of them.
#include "app/AppServices.h"
#include "app/cli/CommandLine.h"

int main(int argc, char **argv)
{
    return runCommandLine(commandLineArguments(argc, argv), AppServices());
}
