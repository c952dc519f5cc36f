#include "app/Startup.h"

int main(int argc, char **argv)
{
    return tovraMain(argc, argv);
}
