// Stands in for the scanner during the launch measurements: whatever the
// arguments, it does nothing and succeeds.
int main()
{
    return 0;
}
